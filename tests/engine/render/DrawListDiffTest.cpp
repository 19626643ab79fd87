/*
 * Compares two draw lists and checks that the damage covers what differs between the frames.
 * Screen builds a small frame with one part altered at a time; Damage draws the frame before and
 * after into a_ and b_ and runs the comparison. The tests look at both sides: changed areas must
 * be covered, and chosen points elsewhere must stay out. The last test replaces chosen cases by
 * random lists and takes Paint as the judge: where its two pictures differ, the damage has to
 * reach.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/render/DrawListDiff.h"
#include "engine/render/PaintBounds.h"
#include "engine/render/TextInkBounds.h"

namespace engine {
namespace {

constexpr int Width{320};
constexpr int Height{200};

// Texts put their ink in their rectangle widened by half a line on each
// side, as a stand-in for a host's glyph boxes.
class WideInk final : public TextInkBounds {
public:
    // At 16 px a text grows by 8 on each side: the label's 20, 20, 100 x 20 becomes 12, 12, 116 x
    // 36.
    Rect TextInk(const DrawList&, const DrawCommand& c) override { return Inflated(c.rect, c.fontPixelSize * 0.5F); }
};

bool Covers(const DamageRegion& region, const Rect& r) {
    // A fractional rectangle touches the pixels at its edges too, so it is snapped outwards. The
    // part off the screen is cut away, since the damage stops at the screen and could not cover
    // it.
    const Rect snapped{
        Rect::MinMax(std::floor(r.xMin()), std::floor(r.yMin()), std::ceil(r.xMax()), std::ceil(r.yMax()))};
    const Rect clipped{Rect::Intersect(snapped, Rect{0, 0, Width, Height})};
    for (float y{clipped.yMin()}; y < clipped.yMax(); y += 1.0F) {
        for (float x{clipped.xMin()}; x < clipped.xMax(); x += 1.0F) {
            bool inside{false};
            for (const Rect& d : region.rects()) {
                inside = inside || d.Contains(Vector2{x + 0.5F, y + 0.5F});
            }
            if (!inside) {
                return false;
            }
        }
    }
    return true;
}

// The frame a small screen draws: a backdrop, a panel with a label, a clipped
// trace and a button; `change` alters one part of it.
struct Screen {
    Color panel{0.2F, 0.3F, 0.4F, 1.0F};
    Rect button{200, 150, 80, 30};
    bool buttonShown{true};
    std::string label{"Ready"};
    float traceShift{0.0F};
    Rect traceClip{20, 60, 150, 80};
    float labelOpacity{1.0F};

    void Build(DrawList& list) const {
        list.Reset(Width, Height, Color::black);
        list.AddFilledRect(Rect{0, 0, Width, Height}, Color::gray);
        list.AddFilledRect(Rect{10, 10, 180, 40}, panel, 6.0F);
        TextStyle style;
        style.pixelSize = 16.0F;
        list.PushOpacity(labelOpacity);
        list.AddText(Rect{20, 20, 100, 20}, label, style);
        list.PopOpacity();
        list.PushClipRect(traceClip);
        // The call hands back the list's own points, filled in here. They run from x 25 to 25 + 29
        // * 5 = 170 and swing 20 around y 100, inside the default clip.
        auto points{list.AddPolyline(30, 2.0F, Color::green)};
        for (std::size_t i{0}; i < points.size(); ++i) {
            points[i] = Vector2{25.0F + 5.0F * static_cast<float>(i),
                                100.0F + 20.0F * std::sin(static_cast<float>(i) * 0.4F + traceShift)};
        }
        list.PopClipRect();
        if (buttonShown) {
            list.AddFilledRect(button, Color::blue, 4.0F);
        }
        list.AddText(Rect{200, 10, 100, 20}, "Title", style);
    }
};

class DrawListDiffTest : public ::testing::Test {
protected:
    // Leaves both lists in place, so a test can go on to compare or extend them. The returned
    // region is the fixture's own and is overwritten by the next call.
    const DamageRegion& Damage(const Screen& before, const Screen& after, TextInkBounds* text) {
        before.Build(a_);
        after.Build(b_);
        diff_.Compare(a_, b_, text, damage_);
        return damage_;
    }
    DrawList a_;
    DrawList b_;
    DrawListDiff diff_;
    DamageRegion damage_;
    WideInk ink_;
};

TEST_F(DrawListDiffTest, AnUnchangedFrameHasNoDamage) {
    const Screen screen;
    EXPECT_TRUE(Damage(screen, screen, &ink_).IsEmpty());
    EXPECT_TRUE(DrawListDiff::SameDrawing(a_, b_));
    // A point that is not a number still equals itself.
    a_.AddPolyline(std::vector<Vector2>{{1, 1}, {std::numeric_limits<float>::quiet_NaN(), 2}}, 1.0F, Color::red);
    b_.AddPolyline(std::vector<Vector2>{{1, 1}, {std::numeric_limits<float>::quiet_NaN(), 2}}, 1.0F, Color::red);
    // A plain == is false for two NaNs and would report a change here.
    EXPECT_TRUE(DrawListDiff::SameDrawing(a_, b_));
    diff_.Compare(a_, b_, &ink_, damage_);
    EXPECT_TRUE(damage_.IsEmpty());
}

TEST_F(DrawListDiffTest, EachChangeDamagesWhereItWasAndWhereItIs) {
    const Screen base;
    const Rect panelArea{10, 10, 180, 40};
    const Rect labelInk{12, 12, 116, 36};
    // The old place counts as much as the new one: a moved button leaves a hole where the backdrop
    // has to be painted again. The untouched points lie away from the change and show that the
    // damage stays local.
    static const struct {
        const char* name;
        void (*change)(Screen&);
        std::vector<Rect> covered;       // must be damaged
        std::vector<Vector2> untouched;  // must not be
    } cases[]{
        {"a colour", [](Screen& s) { s.panel = Color::red; }, {panelArea}, {{250, 100}, {100, 100}}},
        {"a moved button",
         [](Screen& s) {
             s.button = Rect{100, 150, 80, 30};
         },
         {Rect{200, 150, 80, 30}, Rect{100, 150, 80, 30}},
         {{60, 30}, {150, 100}}},
        {"a removed button", [](Screen& s) { s.buttonShown = false; }, {Rect{200, 150, 80, 30}}, {{60, 30}, {40, 160}}},
        {"a new text", [](Screen& s) { s.label = "Connected"; }, {labelInk}, {{250, 100}, {100, 100}}},
        {"an opacity", [](Screen& s) { s.labelOpacity = 0.5F; }, {labelInk}, {{250, 100}, {100, 100}}},
        // The trace moves inside its clip: the damage stays in the clip.
        {"a moving trace", [](Screen& s) { s.traceShift = 1.0F; }, {Rect{25, 80, 140, 40}}, {{10, 100}, {200, 100}}},
        {"a clip",
         [](Screen& s) {
             // The trace keeps its points, but its part from x 60 on is no longer shown and has to
             // be erased.
             s.traceClip = Rect{20, 60, 40, 80};
         },
         {Rect{60, 80, 100, 40}},
         {{250, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen after{base};
        c.change(after);
        const DamageRegion& damage{Damage(base, after, &ink_)};
        ASSERT_FALSE(damage.IsEmpty());
        EXPECT_FALSE(DrawListDiff::SameDrawing(a_, b_));
        for (const Rect& r : c.covered) {
            EXPECT_TRUE(Covers(damage, r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
        for (const Vector2& p : c.untouched) {
            for (const Rect& d : damage.rects()) {
                EXPECT_FALSE(d.Contains(p)) << p.x << "," << p.y;
            }
        }
    }
}

TEST_F(DrawListDiffTest, WhatCannotBeBoundedDamagesEverything) {
    Screen changed;
    changed.label = "Elsewhere";
    // Without bounds a text may put ink at unknown places, so a changed one takes the whole
    // target.
    EXPECT_TRUE(Damage(Screen{}, changed, nullptr).IsFull()) << "a text without ink bounds";

    Screen{}.Build(a_);
    Screen{}.Build(b_);
    b_.Reset(Width, Height, Color::white);
    Screen{}.Build(b_);
    DrawList other;
    other.Reset(Width, Height, Color::white);
    diff_.Compare(a_, other, &ink_, damage_);
    EXPECT_TRUE(damage_.IsFull()) << "a new clear colour";
    other.Reset(Width + 1, Height, Color::black);
    diff_.Compare(a_, other, &ink_, damage_);
    EXPECT_TRUE(damage_.IsFull()) << "a new size";
}

TEST_F(DrawListDiffTest, LivePicturesAreAlwaysRepainted) {
    for (DrawList* list : {&a_, &b_}) {
        list->Reset(Width, Height);
        // The command is the same in both lists, yet a live picture may show something new under
        // the same name. That is why equal lists do not count as the same drawing here.
        list->AddPicture(Rect{10, 10, 64, 48}, "live:camera", DrawList::PictureIdOf("live:camera"), Color::white);
        list->AddPicture(Rect{100, 10, 64, 48}, "pictures/a.svg", DrawList::PictureIdOf("pictures/a.svg"),
                         Color::white);
    }
    EXPECT_FALSE(DrawListDiff::SameDrawing(a_, b_));
    diff_.Compare(a_, b_, &ink_, damage_);
    EXPECT_TRUE(Covers(damage_, Rect{10, 10, 64, 48}));
    for (const Rect& d : damage_.rects()) {
        EXPECT_FALSE(d.Contains(Vector2{130, 30})) << "the asset picture did not change";
    }
}

// A reference painter on a coarse grid: each pixel folds in a hash of every
// command whose bounds (within its clip) cover it, in order. Wherever two
// lists give a pixel different values, the damage must cover that pixel.
std::vector<std::uint64_t> Paint(const DrawList& list, TextInkBounds* ink) {
    std::vector<std::uint64_t> pixels(static_cast<std::size_t>(Width * Height), 0);
    bool hasClip{false};
    Rect clip{};
    float opacity{1.0F};
    for (const DrawCommand& c : list.commands()) {
        // Clip and opacity commands carry the state that holds after them, on a pop as well, so
        // the last one seen is enough and no stack is needed.
        if (c.type == DrawCommandType::PushClip || c.type == DrawCommandType::PopClip) {
            hasClip = c.hasClip;
            clip = c.rect;
            continue;
        }
        if (c.type == DrawCommandType::PushOpacity || c.type == DrawCommandType::PopOpacity) {
            opacity = c.opacity;
            continue;
        }
        Rect area{PaintBoundsOf(list, c, ink)};
        if (hasClip) {
            area = Rect::Intersect(area, clip);
        }
        std::uint64_t h{static_cast<std::uint64_t>(c.type) * 1000003ULL};
        h = h * 31 + static_cast<std::uint64_t>(c.color.r * 1000.0F) + static_cast<std::uint64_t>(opacity * 7000.0F);
        h = h * 31 + static_cast<std::uint64_t>(c.rect.x * 10.0F) + static_cast<std::uint64_t>(c.rect.y * 100.0F);
        for (const Vector2& p : list.PointsOf(c)) {
            h = h * 31 + static_cast<std::uint64_t>(p.y * 10.0F);
        }
        // Only the length of a text enters. That is enough below, where texts are runs of x. A
        // difference the hash misses leaves a pixel unchecked but cannot fail a correct
        // comparison.
        h = h * 31 + list.StringOf(c).size();
        // Bounds may start left of or above the screen or run past it; the limits keep the index
        // inside the array.
        for (int y{std::max(0, static_cast<int>(area.yMin()))}; y < std::min(Height, static_cast<int>(area.yMax()));
             ++y) {
            for (int x{std::max(0, static_cast<int>(area.xMin()))}; x < std::min(Width, static_cast<int>(area.xMax()));
                 ++x) {
                std::uint64_t& px{pixels[static_cast<std::size_t>(y * Width + x)]};
                // Multiplying before adding makes the order count: two different commands swapped
                // give another value. Overflow just wraps, as the type is unsigned.
                px = px * 1099511628211ULL + h;
            }
        }
    }
    return pixels;
}

TEST_F(DrawListDiffTest, RandomEditsNeverLeaveAChangedPixelOutsideTheDamage) {
    // The fixed seed repeats the same rounds on each run with the same standard library; the
    // numbers a distribution draws may differ between libraries.
    std::mt19937 rng{12345};
    const auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>{lo, hi}(rng); };
    // What value means depends on the kind: red of a fill, length of a text, a factor for the
    // line's third argument, or both opacity and rotation for the last kind. The clip kinds do not
    // use it.
    struct Item {
        int kind;
        Rect rect;
        float value;
    };
    const auto build = [](const std::vector<Item>& items, DrawList& list) {
        list.Reset(Width, Height);
        for (const Item& item : items) {
            switch (item.kind) {
                case 0:
                    list.AddFilledRect(item.rect, Color{item.value, 0.5F, 0.5F});
                    break;
                case 1: {
                    TextStyle style;
                    style.pixelSize = 12.0F;
                    list.AddText(item.rect, std::string(static_cast<std::size_t>(item.value * 10.0F) + 1, 'x'), style);
                    break;
                }
                case 2:
                    list.AddPolyline(std::vector<Vector2>{item.rect.min(), item.rect.max()}, item.value * 4.0F,
                                     Color::red);
                    break;
                // The clip stays open for the items that follow, so an edit to this one can change
                // what they show without touching them.
                case 3:
                    list.PushClipRect(item.rect);
                    break;
                case 4:
                    if (list.hasClip()) {
                        list.PopClipRect();
                    }
                    break;
                default:
                    list.PushOpacity(item.value);
                    list.AddFilledRect(item.rect, Color::white, 0.0F, Rotation2D{item.value * 90.0F, item.rect.min()});
                    list.PopOpacity();
                    break;
            }
        }
        // Pops what the items left open, so that pushes and pops balance.
        while (list.hasClip()) {
            list.PopClipRect();
        }
    };
    const auto randomItem = [&] {
        const float x{uniform(-20.0F, Width)};
        const float y{uniform(-20.0F, Height)};
        // Braces evaluate from left to right, which keeps the order of the random draws fixed.
        return Item{static_cast<int>(rng() % 6), Rect{x, y, uniform(1.0F, 90.0F), uniform(1.0F, 60.0F)},
                    uniform(0.0F, 1.0F)};
    };
    for (int round{0}; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<Item> before(8 + rng() % 20);
        for (Item& item : before) {
            item = randomItem();
        }
        std::vector<Item> after{before};
        // At most three edits on at least eight items: the list never runs empty, so the remainder
        // by its size is defined.
        for (int edits{1 + static_cast<int>(rng() % 3)}; edits > 0; --edits) {
            const std::size_t at{rng() % after.size()};
            switch (rng() % 4) {
                case 0:
                    after[at].value = uniform(0.0F, 1.0F);
                    break;
                case 1:
                    after[at].rect.x += uniform(-30.0F, 30.0F);
                    break;
                case 2:
                    after.erase(after.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                default:
                    after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), randomItem());
                    break;
            }
        }
        build(before, a_);
        build(after, b_);
        // Compare and Paint get the same ink bounds; otherwise they could disagree on where a text
        // reaches.
        diff_.Compare(a_, b_, &ink_, damage_);
        const auto pa{Paint(a_, &ink_)};
        const auto pb{Paint(b_, &ink_)};
        for (int y{0}; y < Height; ++y) {
            for (int x{0}; x < Width; ++x) {
                const std::size_t i{static_cast<std::size_t>(y * Width + x)};
                // Checked one way only: damage on an unchanged pixel is allowed.
                if (pa[i] != pb[i]) {
                    bool inside{false};
                    for (const Rect& d : damage_.rects()) {
                        inside =
                            inside || d.Contains(Vector2{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F});
                    }
                    // ASSERT ends the test at the first miss instead of reporting pixel after
                    // pixel.
                    ASSERT_TRUE(inside) << "pixel " << x << "," << y << " changed outside the damage";
                }
            }
        }
        // An edit can be without effect, such as a new value on a clip item; the region must then
        // be empty, even when the round before left damage in it.
        if (DrawListDiff::SameDrawing(a_, b_)) {
            EXPECT_TRUE(damage_.IsEmpty());
        }
    }
}

}  // namespace
}  // namespace engine

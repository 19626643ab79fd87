/*
 * Checks that the painter's faster ways, painting only the damage and drawing large texts from
 * stored pictures, give the same pixels as a plain painter. Screen builds a draw list from fields
 * that a test can change; the diff of two lists gives the damage, and renderer_ paints that part
 * over the image of the earlier list. Reference draws the same list from scratch with plain_, and
 * FirstDifference compares the two. Most checks run at the canvas's own size and again scaled into
 * a window with bars.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListDiff.h"
#include "platform/qt/FontBook.h"
#include "platform/qt/PictureCache.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/TextLayoutCache.h"
#include "tests/platform/QtTestApp.h"

namespace platform {
namespace {

using engine::Color;
using engine::DrawList;
using engine::Rect;
using engine::Vector2;

constexpr int Width{480};
constexpr int Height{300};

// What the screens draw, small: a backdrop, panels, a large bold title and
// labels in several scripts, pictures (one filled), a button, four clipped
// traces, a mesh, a turned card, an opacity group and a wrapped paragraph.
// Each field is something a frame can change.
struct Screen {
    // Takes precedence over the plain backdrop. With both off, only the list's clear colour lies
    // behind the elements.
    bool gradientBackdrop{false};
    bool backdrop{true};
    std::string title{"Kelvara"};
    std::string clock{"12:00:00"};
    float tracePhase{0.0F};
    // Must be at least 2, since Build divides by the count less one. A part is 70 units wide, so
    // 60 points lie about 1.2 units apart and 400 points about 0.18, several to a pixel column.
    int tracePoints{60};
    Vector2 card{300, 200};
    bool cardShown{true};
    Color accent{0.1F, 0.5F, 0.9F, 1.0F};
    float battery{0.6F};
    float groupOpacity{0.7F};
    float listScroll{0.0F};
    float turn{12.0F};
    Color light{0.2F, 0.9F, 0.3F, 1.0F};

    // Resets the list first, so one that still holds an older frame can be built again. Commands
    // are painted in the order they are added, and each clip or opacity pushed is popped before
    // Build ends.
    void Build(DrawList& list) const {
        list.Reset(Width, Height, Color{0.05F, 0.05F, 0.1F, 1.0F});
        if (gradientBackdrop) {
            list.AddGradientRect(Rect{0, 0, Width, Height}, Color{0.1F, 0.12F, 0.2F}, Color{0.02F, 0.02F, 0.05F},
                                 engine::GradientDirection::Vertical);
        } else if (backdrop) {
            list.AddFilledRect(Rect{0, 0, Width, Height}, Color{0.08F, 0.09F, 0.12F});
        }
        engine::TextStyle heading;
        heading.pixelSize = 84.0F;
        heading.fontStyle = engine::FontStyle::Bold;
        heading.color = Color::white;
        heading.alignment = engine::TextAnchor::MiddleCenter;
        heading.wrap = false;
        // The fractions put the glyphs off the pixel grid, so a repaint that shifted them by part
        // of a pixel would show in the comparison.
        list.AddText(Rect{40.3F, 24.6F, 400, 70}, title, heading);
        // Large texts that run past the canvas's edges.
        heading.alignment = engine::TextAnchor::UpperLeft;
        heading.pixelSize = 70.0F;
        list.AddText(Rect{400.5F, 200, 200, 70}, "Rand", heading);
        list.AddText(Rect{200.5F, -30, 200, 70}, "Oben", heading);

        engine::TextStyle label;
        label.pixelSize = 15.0F;
        label.color = Color{0.8F, 0.85F, 0.9F, 1.0F};
        label.wrap = false;
        label.alignment = engine::TextAnchor::MiddleRight;
        list.AddText(Rect{330, 80, 140, 20}, clock, label);

        // Trace panels: rounded, each with a name and a clipped three-part trace.
        for (int panel{0}; panel < 4; ++panel) {
            const float top{100.0F + 45.0F * static_cast<float>(panel)};
            list.AddFilledRect(Rect{10, top, 290, 40}, Color{0.14F, 0.16F, 0.2F}, 8.0F);
            // A status light close to the panel's rounded corner.
            list.AddFilledRect(Rect{14, top + 4, 4, 4}, panel == 0 ? light : Color::gray);
            engine::TextStyle name{label};
            name.alignment = engine::TextAnchor::MiddleLeft;
            list.AddText(Rect{16, top + 10, 60, 20}, panel % 2 == 0 ? "Gauche" : "สวัสดี", name);
            list.AddFilledRect(Rect{80, top + 19, 210, 2}, Color{0.25F, 0.28F, 0.33F});
            list.PushClipRect(Rect{80, top + 4, 210, 32});
            for (int part{0}; part < 3; ++part) {
                const auto count{static_cast<std::size_t>(tracePoints)};
                auto points{list.AddPolyline(count, 2.0F, Color{0.3F + 0.2F * static_cast<float>(panel), 0.7F, 0.9F})};
                for (std::size_t i{0}; i < count; ++i) {
                    // t goes from 0 to 1 inclusive, so the parts span 80 to 150, 150 to 220 and
                    // 220 to 290 and together fill the clip's width. The curve swings 12 units
                    // around top + 20, from top + 8 to top + 32, inside the clip from top + 4 to
                    // top + 36.
                    const float t{static_cast<float>(i) / static_cast<float>(count - 1)};
                    points[i] =
                        Vector2{80.0F + 70.0F * (static_cast<float>(part) + t),
                                top + 20.0F + 12.0F * std::sin(t * 9.0F + tracePhase + static_cast<float>(part))};
                }
            }
            list.PopClipRect();
        }

        // A filled battery bar in its outline, a logo and a button.
        list.AddPicture(Rect{320, 110, 60, 30}, "pictures/app/battery.svg",
                        DrawList::PictureIdOf("pictures/app/battery.svg"), Color::white);
        engine::PictureFill bar;
        bar.method = engine::PictureFillMethod::Horizontal;
        // At 0.6 the fill covers 26.4 of the 44 units, and at 0.25 it covers 11, so the changed
        // part is a narrow strip inside a picture.
        bar.amount = battery;
        list.AddPicture(Rect{326, 116, 44, 18}, "pictures/app/logo.svg", DrawList::PictureIdOf("pictures/app/logo.svg"),
                        Color::green, bar);
        engine::PictureFill aspect;
        aspect.preserveAspect = true;
        list.AddPicture(Rect{400, 105, 70, 50}, "pictures/app/logo.svg", DrawList::PictureIdOf("pictures/app/logo.svg"),
                        Color::white, aspect);
        list.AddFilledRect(Rect{320, 250, 140, 36}, accent, 12.0F);
        engine::TextStyle button{label};
        button.color = Color::white;
        button.alignment = engine::TextAnchor::MiddleCenter;
        button.fontStyle = engine::FontStyle::Bold;
        // The label mixes scripts so that one text may need glyphs from a fallback face, drawn
        // over a button whose colour also changes.
        list.AddText(Rect{320, 250, 140, 36}, "Start 开始", button);

        // A translucent group with a frame and a mesh.
        list.PushOpacity(groupOpacity);
        list.AddRectFrame(Rect{320, 160, 150, 80}, Color{0.9F, 0.6F, 0.2F}, 3.0F, 6.0F);
        auto mesh{list.AddMesh(4, 6)};
        // The corners are slightly out of line and partly off the pixel grid, which gives the mesh
        // slanted, antialiased sides. The indices below split it along the diagonal from corner 0
        // to corner 2.
        mesh.vertices[0] = Vector2{330, 170};
        mesh.vertices[1] = Vector2{400, 172.5F};
        mesh.vertices[2] = Vector2{398, 228};
        mesh.vertices[3] = Vector2{333.3F, 231};
        mesh.colors[0] = Color::red;
        mesh.colors[2] = Color::blue;
        const std::uint32_t indices[6]{0, 1, 2, 0, 2, 3};
        std::copy(std::begin(indices), std::end(indices), mesh.indices.begin());
        list.PopOpacity();

        // A scrolled list of rows, clipped, with a wrapped paragraph in it.
        list.PushClipRect(Rect{410, 165, 60, 70});
        for (int row{0}; row < 6; ++row) {
            // Six rows, 20 units apart, reach from 167 to 283, while the clip shows 165 to 235.
            // Scrolled by 23.5, the first row ends at 159.5 and is out of sight, and the half unit
            // puts row edges between pixels.
            list.AddFilledRect(Rect{412, 167 + 20.0F * static_cast<float>(row) - listScroll, 56, 16},
                               Color{0.2F, 0.2F, 0.25F + 0.1F * static_cast<float>(row)});
        }
        engine::TextStyle small{label};
        small.pixelSize = 10.0F;
        small.wrap = true;
        small.alignment = engine::TextAnchor::UpperLeft;
        list.AddText(Rect{412, 170 - listScroll, 56, 60}, "Ein Absatz, der umbricht.", small);
        list.PopClipRect();

        // A card that moves, turned a little.
        if (cardShown) {
            // The card is slightly translucent, so what lies beneath must be painted again before
            // it: drawing it twice over itself would darken or tint the pixels. Card and text turn
            // about the same point, the card's centre 30 and 20 units in, and so stay together.
            list.AddFilledRect(Rect{card.x, card.y, 60, 40}, Color{0.9F, 0.9F, 0.3F, 0.9F}, 5.0F,
                               engine::Rotation2D{turn, Vector2{card.x + 30, card.y + 20}});
            engine::TextStyle turned{label};
            turned.color = Color::black;
            list.AddText(Rect{card.x, card.y + 10, 60, 20}, "Card", turned,
                         engine::Rotation2D{turn, Vector2{card.x + 30, card.y + 20}});
        }
    }
};

// Both renderers share the same font layouts and pictures and differ in their shortcuts, so a
// difference between their images comes from how they paint and not from what they loaded.
class PartialRepaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::QtTestApp();
        pictures_ = std::make_unique<PictureCache>(testing::SourceDir() / "assets");
        layouts_ = std::make_unique<TextLayoutCache>(fonts_);
        renderer_ = std::make_unique<QtPainterRenderer>(*layouts_, *pictures_);
        plain_ = std::make_unique<QtPainterRenderer>(*layouts_, *pictures_);
        // Dense traces are drawn as column spans either way: that shortcut
        // has its own picture (see LineRasterizer's tests).
        plain_->SetShortcuts(PaintShortcuts{false, false, true, false});
    }

    // What a plain painter gives: the canvas cleared, then every command,
    // each text drawn from its glyphs.
    QImage Reference(const DrawList& list, QSize size, CanvasPlacement placement, QImage::Format format) {
        QImage image{size, format};
        image.fill(Qt::black);
        QPainter painter{&image};
        plain_->Paint(painter, &image, list, placement);
        return image;
    }
    // Does not clear the image, so a test can see what the paint leaves untouched. The painter is
    // local and has ended by the time the caller reads pixels.
    void PaintWhole(QImage& image, const DrawList& list, CanvasPlacement placement) {
        QPainter painter{&image};
        renderer_->Paint(painter, &image, list, placement);
    }
    // The image must already hold the earlier list, painted with the same placement: pixels
    // outside the damage are kept as they are. damage_ keeps the result of the comparison, so a
    // test can look at it afterwards.
    void PaintDamage(QImage& image, const DrawList& before, const DrawList& after, CanvasPlacement placement) {
        diff_.Compare(before, after, renderer_.get(), damage_);
        QPainter painter{&image};
        renderer_->Paint(painter, &image, after, placement, damage_);
    }
    // The first differing pixel, or an empty string.
    static std::string FirstDifference(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) {
            return "sizes differ";
        }
        for (int y{0}; y < a.height(); ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x{0}; x < a.width(); ++x) {
                // The top byte of Format_RGB32 carries no alpha, so it is set to 255 before
                // comparing. 0x00112233 and 0xFF112233 then count as the same colour, while in the
                // premultiplied format a different alpha is still a difference.
                const QRgb pa{a.format() == QImage::Format_RGB32 ? ra[x] | 0xFF000000U : ra[x]};
                const QRgb pb{b.format() == QImage::Format_RGB32 ? rb[x] | 0xFF000000U : rb[x]};
                if (pa != pb) {
                    return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(pa) + " vs " +
                           std::to_string(pb);
                }
            }
        }
        return {};
    }

    // The order of these members matters: the layouts refer to the fonts, and the renderers refer
    // to the layouts and pictures. Members are destroyed in reverse, so each goes before what it
    // refers to.
    FontBook fonts_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<TextLayoutCache> layouts_;
    std::unique_ptr<QtPainterRenderer> renderer_;
    std::unique_ptr<QtPainterRenderer> plain_;
    engine::DrawListDiff diff_;
    engine::DamageRegion damage_;
};

// Offscreen at the device's size, and a window that scales the canvas down
// into a target of another shape.
struct Target {
    const char* name;
    QSize size;
    CanvasPlacement placement;
    QImage::Format format;
};
// In the window the 480 x 300 canvas is limited by the width: the scale is 400 / 480, about 0.83,
// which gives 400 x 250 pixels and leaves 80 of the 330 rows to the bars. The odd scale also puts
// most edges between pixels.
const Target Targets[]{
    {"offscreen", QSize{Width, Height}, CanvasPlacement{}, QImage::Format_ARGB32_Premultiplied},
    {"window", QSize{400, 330}, CanvasPlacement::Fit(Width, Height, 400, 330), QImage::Format_RGB32},
};

TEST_F(PartialRepaintTest, AWholePaintMatchesAPlainPainterWhateverTheTargetHeld) {
    for (const Target& t : Targets) {
        // Taken anew for each target, because renderer_ and its stored pictures live through both
        // rounds and the second must add pictures of its own.
        const std::size_t picturesBefore{renderer_->textPictures().size()};
        for (const bool gradient : {false, true}) {
            SCOPED_TRACE(std::string{t.name} + (gradient ? " gradient" : " flat"));
            Screen screen;
            screen.gradientBackdrop = gradient;
            DrawList list;
            screen.Build(list);
            const QImage reference{Reference(list, t.size, t.placement, t.format)};
            QImage image{t.size, t.format};
            // What was there must not show: the backdrop hides it, and the
            // paint fills the canvas only once.
            image.fill(QColor{255, 0, 255});
            PaintWhole(image, list, t.placement);
            // Only the canvas's pixels are compared. The paint leaves the bars alone, so they are
            // still magenta here but black in the reference.
            const QRect canvas{t.placement.CanvasPixels(Width, Height)};
            const QImage inside{image.copy(canvas)};
            EXPECT_EQ(FirstDifference(inside, reference.copy(canvas)), "");
            // The second paint draws the unchanged texts from their pictures.
            PaintWhole(image, list, t.placement);
            EXPECT_EQ(FirstDifference(image.copy(canvas), reference.copy(canvas)), "");
        }
        EXPECT_GT(renderer_->textPictures().size(), picturesBefore) << "the title came from a picture";
    }
}

TEST_F(PartialRepaintTest, WithoutABackdropTheCanvasIsClearedAndNothingOutsideIsTouched) {
    // The window is the target with bars, which this test needs to show that nothing is painted
    // beside the canvas.
    const Target& window{Targets[1]};
    Screen screen;
    screen.backdrop = false;
    DrawList list;
    screen.Build(list);
    QImage image{window.size, window.format};
    image.fill(QColor{255, 0, 255});
    PaintWhole(image, list, window.placement);
    const QRect canvas{window.placement.CanvasPixels(Width, Height)};
    EXPECT_EQ(
        FirstDifference(image.copy(canvas), Reference(list, window.size, window.placement, window.format).copy(canvas)),
        "");
    // One row above the canvas lies in the upper bar. The mask drops the top byte, which has no
    // meaning in this format.
    EXPECT_EQ(image.pixel(canvas.left() + 10, canvas.top() - 1) & 0xFFFFFFU, 0xFF00FFU)
        << "the letterbox is the host's";
    // The clear colour's parts 0.05 and 0.1 become 12.75 and 25.5 of 255, rounded to 13 and 26.
    // The panels start 10 units from the left, so this corner stays bare.
    EXPECT_EQ(image.pixel(canvas.left(), canvas.bottom()) & 0xFFFFFFU, qRgb(13, 13, 26) & 0xFFFFFFU)
        << "the clear colour in a corner no command covers";

    // The host fills the bars once; they surround the canvas exactly.
    QImage bars{window.size, window.format};
    bars.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter painter{&bars};
        QtPainterRenderer::FillLetterbox(painter, QRect{QPoint{0, 0}, window.size}, canvas, Qt::black);
    }
    for (int y{0}; y < bars.height(); ++y) {
        for (int x{0}; x < bars.width(); ++x) {
            // Equality checks both directions at once: a pixel is still white exactly when it
            // belongs to the canvas, so the bars neither overlap it nor leave a gap.
            ASSERT_EQ(bars.pixel(x, y) == qRgb(255, 255, 255), canvas.contains(x, y)) << x << "," << y;
        }
    }
}

TEST_F(PartialRepaintTest, RepaintingOnlyTheDamageLeavesNoStalePixel) {
    // One change after another, each painted over what the last one left.
    static const struct {
        const char* name;
        std::function<void(Screen&)> change;
    } steps[]{
        {"the traces move", [](Screen& s) { s.tracePhase += 0.7F; }},
        {"the clock ticks", [](Screen& s) { s.clock = "12:00:01"; }},
        {"the card moves",
         [](Screen& s) {
             s.card = Vector2{200, 60};
         }},
        {"the card turns", [](Screen& s) { s.turn = -20.0F; }},
        {"the card goes", [](Screen& s) { s.cardShown = false; }},
        {"the light blinks",
         [](Screen& s) {
             s.light = Color{0.9F, 0.2F, 0.2F, 1.0F};
         }},
        {"the button recolours",
         [](Screen& s) {
             s.accent = Color{0.9F, 0.3F, 0.2F, 1.0F};
         }},
        {"the battery drains", [](Screen& s) { s.battery = 0.25F; }},
        {"the group fades", [](Screen& s) { s.groupOpacity = 0.3F; }},
        {"the list scrolls", [](Screen& s) { s.listScroll = 23.5F; }},
        {"the title changes", [](Screen& s) { s.title = "Kelvara ภาษา"; }},
        {"more trace points", [](Screen& s) { s.tracePoints = 400; }},
        {"nothing", [](Screen&) {}},
        {"the card returns", [](Screen& s) { s.cardShown = true; }},
    };
    for (const Target& t : Targets) {
        SCOPED_TRACE(t.name);
        // A fresh screen for each target, so the steps start again from the default fields.
        Screen screen;
        DrawList before;
        DrawList after;
        screen.Build(before);
        QImage image{t.size, t.format};
        image.fill(Qt::black);
        PaintWhole(image, before, t.placement);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.change(screen);
            screen.Build(after);
            PaintDamage(image, before, after, t.placement);
            // Without this check, a diff that always gave up and damaged the whole canvas would
            // pass the pixel comparison.
            EXPECT_FALSE(damage_.IsFull()) << "a change this small repaints a part";
            EXPECT_EQ(FirstDifference(image, Reference(after, t.size, t.placement, t.format)), "");
            // The list just painted becomes the one to compare with next. The other is rebuilt
            // from scratch in the next step, so its old commands do no harm.
            std::swap(before, after);
        }
    }
}

TEST_F(PartialRepaintTest, ALargeTextPaintsTheSamePixelsWhateverWasDrawnBetween) {
    // The font engine gives a glyph's outlines a little differently once
    // the face has drawn other texts (a small bold label with a fallback
    // script): the title painted first must look as it does painted again.
    // Sizes no other test uses keep the face's state fresh when this runs
    // first.
    DrawList list;
    list.Reset(Width, Height, Color{0.05F, 0.05F, 0.1F, 1.0F});
    engine::TextStyle heading;
    heading.pixelSize = 91.0F;
    heading.fontStyle = engine::FontStyle::Bold;
    heading.color = Color::white;
    heading.wrap = false;
    list.AddText(Rect{20.3F, 10.6F, 440, 100}, "Kelvara", heading);
    list.AddText(Rect{200.5F, -40, 300, 100}, "Oben", heading);
    engine::TextStyle button;
    button.pixelSize = 13.0F;
    button.fontStyle = engine::FontStyle::Bold;
    button.color = Color::white;
    button.alignment = engine::TextAnchor::MiddleCenter;
    list.AddText(Rect{320, 250, 140, 36}, "Start 开始", button);
    for (const Target& t : Targets) {
        SCOPED_TRACE(t.name);
        // Each call paints the full list with plain_, which draws the title from its glyphs. The
        // small button text at the end of the first call is thus drawn between the two paintings
        // of the title.
        const QImage first{Reference(list, t.size, t.placement, t.format)};
        EXPECT_EQ(FirstDifference(first, Reference(list, t.size, t.placement, t.format)), "");
    }
}

TEST_F(PartialRepaintTest, AMovedElementsOldPlaceShowsWhatIsBehindIt) {
    DrawList before;
    DrawList after;
    for (DrawList* list : {&before, &after}) {
        list->Reset(Width, Height);
        list->AddFilledRect(Rect{0, 0, Width, Height}, Color{0.2F, 0.4F, 0.6F});
        // The lists differ in this one rectangle. Its first place runs from 50.5 to 90.5 and from
        // 60.25 to 90.25, which touches 41 x 31 pixels, the outer ones only in part.
        list->AddFilledRect(list == &before ? Rect{50.5F, 60.25F, 40, 30} : Rect{300, 200, 40, 30}, Color::red);
    }
    QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    PaintWhole(image, before, CanvasPlacement{});
    ASSERT_EQ(image.pixel(70, 75), qRgb(255, 0, 0));
    PaintDamage(image, before, after, CanvasPlacement{});
    EXPECT_EQ(damage_.rects().size(), 2U) << "the old and the new place";
    ASSERT_EQ(renderer_->paintedAreas().size(), 2U) << "what a window flushes";
    EXPECT_TRUE(renderer_->paintedAreas()[0].contains(QRect{50, 60, 41, 31}));
    EXPECT_TRUE(renderer_->paintedAreas()[1].contains(QRect{300, 200, 40, 30}));
    // This point lies between the two places. One rectangle drawn around both would contain it, so
    // the check shows that the areas are kept apart.
    EXPECT_FALSE(renderer_->paintedAreas()[0].contains(QPoint{200, 150}));
    // The centre and two opposite corners. The corner pixels were covered by only 0.375 and 0.125,
    // so a faint rest of red would remain there if the old area were rounded inwards. The
    // backdrop's 0.2, 0.4 and 0.6 come to 51, 102 and 153.
    for (const QPoint p : {QPoint{70, 75}, QPoint{50, 60}, QPoint{90, 90}}) {
        EXPECT_EQ(image.pixel(p), qRgb(51, 102, 153)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(image.pixel(320, 215), qRgb(255, 0, 0));
}

TEST_F(PartialRepaintTest, TextInkHoldsEveryPixelATextPaints) {
    // Chosen to push ink out of its 200 x 60 rectangle or past the usual line height: a line too
    // long for its field, slanted styles, stacked marks above and below, descenders, and several
    // alignments.
    static const struct {
        const char* text;
        const char* font;
        float size;
        engine::FontStyle style;
        engine::TextAnchor alignment;
        bool wrap;
    } cases[]{
        {"Kelvara", "default", 84.0F, engine::FontStyle::Bold, engine::TextAnchor::MiddleCenter, false},
        {"Überlänge, die weit über ihr Feld hinausreicht", "default", 20.0F, engine::FontStyle::Italic,
         engine::TextAnchor::UpperRight, false},
        {"ป้ำ นุษย์ เป็น", "thai", 30.0F, engine::FontStyle::Normal, engine::TextAnchor::LowerLeft, false},
        {"ẫ ặ ữ ể Ő ű", "default", 26.0F, engine::FontStyle::BoldAndItalic, engine::TextAnchor::MiddleLeft, false},
        {"脑电图 頭帶 뇌파", "cjk-sc", 24.0F, engine::FontStyle::Normal, engine::TextAnchor::UpperCenter, true},
        {"gjpqy|", "default", 9.0F, engine::FontStyle::Normal, engine::TextAnchor::LowerRight, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DrawList list;
        list.Reset(Width, Height, Color::clear);
        engine::TextStyle style;
        style.fontKey = c.font;
        style.pixelSize = c.size;
        style.fontStyle = c.style;
        style.alignment = c.alignment;
        style.wrap = c.wrap;
        style.color = Color::white;
        list.AddText(Rect{140.4F, 110.7F, 200, 60}, c.text, style);
        // The text is the list's only command, so index 0 is the one to measure. With no scaling
        // in the paint below, canvas units and pixels are the same and the area can be compared
        // directly.
        const Rect ink{renderer_->TextInk(list, list.commands()[0])};
        QImage image{Width, Height, QImage::Format_ARGB32_Premultiplied};
        // On a transparent image with a transparent clear colour, a pixel with some alpha can only
        // be the text's ink.
        image.fill(Qt::transparent);
        QPainter painter{&image};
        plain_->Paint(painter, &image, list, CanvasPlacement{});
        painter.end();
        int painted{0};
        for (int y{0}; y < Height; ++y) {
            for (int x{0}; x < Width; ++x) {
                if (qAlpha(image.pixel(x, y)) != 0) {
                    ++painted;
                    // A pixel is judged by its centre, so pixel 140 is looked up at 140.5.
                    ASSERT_TRUE(ink.Contains(Vector2{static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F}))
                        << "ink at " << x << "," << y << " outside " << ink.x << "," << ink.y << " " << ink.width << "x"
                        << ink.height;
                }
            }
        }
        // Guards against a text that draws nothing, for which the loop above would pass without a
        // single check.
        EXPECT_GT(painted, 20);
    }
}

}  // namespace
}  // namespace platform

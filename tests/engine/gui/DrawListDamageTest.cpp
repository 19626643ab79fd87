#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/Text.h"
#include "engine/render/PaintBounds.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextInkBounds.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

// Texts put their ink inside their rectangle.
class RectInk final : public TextInkBounds {
public:
    Rect TextInk(const DrawList&, const DrawCommand& c) override { return Inflated(c.rect, 2.0F); }
};

// Records what the GUI asks it to paint.
class RecordingRenderer final : public Renderer {
public:
    // Only counted: the GUI is expected to use the overload with a damage region even when
    // everything must be painted.
    void Render(const DrawList&) override { ++fullPaints; }
    void Render(const DrawList& list, const DamageRegion& damage) override {
        ++paints;
        lastFull = damage.IsFull();
        // Copied, so that the test can look at the rectangles after the call has ended.
        lastRects.assign(damage.rects().begin(), damage.rects().end());
        (void)list;
    }
    TextInkBounds* textInk() override { return &ink; }

    RectInk ink;
    int paints{0};
    int fullPaints{0};
    bool lastFull{false};
    std::vector<Rect> lastRects;
};

class DrawListDamageTest : public GuiTest {
protected:
    Image& Box(const char* name, Vector2 center, Vector2 size, Color color) {
        Image& image{GuiFactory::CreateImage(root(), name, {}, color)};
        RectTransform& rect{image.rectTransform()};
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition = center;
        rect.sizeDelta = size;
        return image;
    }
    // Takes device coordinates, so callers convert canvas points with Device first. A region
    // without rectangles contains no point.
    static bool Inside(const DamageRegion& damage, Vector2 devicePoint) {
        for (const Rect& r : damage.rects()) {
            if (r.Contains(devicePoint)) {
                return true;
            }
        }
        return false;
    }
    // A frame the host painted.
    void PaintedFrame() {
        // The list built here becomes the one that later frames are compared with.
        RunFrame();
        gui().MarkDrawListPainted();
    }
    RectInk ink_;
};

TEST_F(DrawListDamageTest, AFrameLikeTheLastPaintedOneNeedsNoPaint) {
    Box("Back", Vector2{960, 600}, Vector2{1920, 1200}, Color::gray);
    Box("Card", Vector2{300, 300}, Vector2{200, 100}, Color::red);
    RunFrame();
    EXPECT_TRUE(gui().DrawListChanged()) << "nothing painted yet";
    EXPECT_TRUE(gui().DrawListDamage(&ink_).IsFull());
    gui().MarkDrawListPainted();
    EXPECT_FALSE(gui().DrawListChanged());
    EXPECT_TRUE(gui().DrawListDamage(&ink_).IsEmpty());
    RunFrames(3);
    EXPECT_FALSE(gui().DrawListChanged());
    EXPECT_TRUE(gui().DrawListDamage(&ink_).IsEmpty());
    // Forgets the painted list, so the same unchanged frame needs a full paint again.
    gui().InvalidatePaintedDrawList();
    EXPECT_TRUE(gui().DrawListChanged());
    EXPECT_TRUE(gui().DrawListDamage(&ink_).IsFull()) << "the target lost what it showed";
}

TEST_F(DrawListDamageTest, AMovedElementDamagesItsOldAndNewPlaceOnly) {
    Box("Back", Vector2{960, 600}, Vector2{1920, 1200}, Color::gray);
    Image& card{Box("Card", Vector2{300, 300}, Vector2{200, 100}, Color::red)};
    Text& label{GuiFactory::CreateText(root(), "Label", "12:00", 30, Color::black)};
    label.rectTransform().anchorMin = Vector2::zero();
    label.rectTransform().anchorMax = Vector2::zero();
    label.rectTransform().anchoredPosition = Vector2{1500, 1000};
    label.rectTransform().sizeDelta = Vector2{200, 50};
    PaintedFrame();

    card.rectTransform().anchoredPosition = Vector2{900, 300};
    RunFrame();
    ASSERT_TRUE(gui().DrawListChanged());
    const DamageRegion& moved{gui().DrawListDamage(&ink_)};
    EXPECT_FALSE(moved.IsFull());
    EXPECT_TRUE(Inside(moved, Device(Vector2{300, 300}))) << "where it was";
    EXPECT_TRUE(Inside(moved, Device(Vector2{900, 300}))) << "where it is";
    // The card is 200 wide and covers x 200 to 400 before and 800 to 1000 after. A single box
    // around both places would wrongly include 600.
    EXPECT_FALSE(Inside(moved, Device(Vector2{600, 300}))) << "between the two";
    EXPECT_FALSE(Inside(moved, Device(Vector2{1500, 1000}))) << "the label";
    // Without this the card's move would still count as damage in the next check, which expects
    // the card's place to be untouched.
    gui().MarkDrawListPainted();

    // A ticking clock damages its label; a hidden element its old place.
    label.SetText("12:01");
    RunFrame();
    const DamageRegion& ticked{gui().DrawListDamage(&ink_)};
    EXPECT_TRUE(Inside(ticked, Device(Vector2{1500, 1000})));
    EXPECT_FALSE(Inside(ticked, Device(Vector2{900, 300})));
    gui().MarkDrawListPainted();
    card.gameObject().SetActive(false);
    RunFrame();
    const DamageRegion& removed{gui().DrawListDamage(&ink_)};
    EXPECT_TRUE(Inside(removed, Device(Vector2{900, 300})));
    EXPECT_FALSE(Inside(removed, Device(Vector2{1500, 1000})));
}

TEST_F(DrawListDamageTest, FramesThatWereNotPaintedStillCountAsChanged) {
    Box("Back", Vector2{960, 600}, Vector2{1920, 1200}, Color::gray);
    Image& card{Box("Card", Vector2{300, 300}, Vector2{200, 100}, Color::red)};
    PaintedFrame();
    card.color = Color::blue;
    RunFrame();  // built, not painted (a hidden window)
    RunFrame();  // the same as the last one built
    EXPECT_TRUE(gui().DrawListChanged()) << "it differs from what the target shows";
    EXPECT_TRUE(Inside(gui().DrawListDamage(&ink_), Device(Vector2{300, 300})));
    // Two blue frames were built since the last paint, but only the painted list matters, and this
    // one equals it.
    card.color = Color::red;
    RunFrame();
    EXPECT_FALSE(gui().DrawListChanged()) << "back to what was painted";
}

TEST_F(DrawListDamageTest, ASetRendererPaintsOnlyChangedFramesAndOnlyTheirDamage) {
    RecordingRenderer renderer;
    // With a renderer set, RunFrame paints and keeps track of what was painted, so this test never
    // marks a list itself.
    gui().SetRenderer(&renderer);
    Box("Back", Vector2{960, 600}, Vector2{1920, 1200}, Color::gray);
    Image& card{Box("Card", Vector2{300, 300}, Vector2{200, 100}, Color::red)};
    RunFrame();
    EXPECT_EQ(renderer.paints, 1);
    EXPECT_TRUE(renderer.lastFull);
    RunFrames(5);
    EXPECT_EQ(renderer.paints, 1) << "unchanged frames are not painted";
    card.color = Color::green;
    RunFrame();
    EXPECT_EQ(renderer.paints, 2);
    EXPECT_FALSE(renderer.lastFull);
    // The card changes colour in place, so its old and new areas are the same and one rectangle is
    // enough.
    ASSERT_EQ(renderer.lastRects.size(), 1U);
    EXPECT_TRUE(renderer.lastRects[0].Contains(Device(Vector2{300, 300})));
    // The card is 200 wide: 220 leaves room for a small margin but rules out repainting the whole
    // background.
    EXPECT_LT(renderer.lastRects[0].width, 220.0F);
    EXPECT_EQ(renderer.fullPaints, 0);
    // The renderer is a local that is destroyed before the fixture, so the GUI must let go of the
    // pointer first.
    gui().SetRenderer(nullptr);
}

}  // namespace
}  // namespace engine

/*
 * Checks how anchors, pivots, offsets, scale and rotation become a rectangle on a screen of 1920 x
 * 1200. The inputs count y upwards from the bottom while ScreenRect counts it downwards from the
 * top, so the expected values are flipped. Some checks read the result straight after an edit,
 * without a frame in between. The last test changes the screen size and lets the canvas scaler
 * work out the factor.
 */
#include <gtest/gtest.h>

#include "engine/gui/CanvasScaler.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/RectTransform.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

class RectTransformTest : public GuiTest {};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    // In the top-left case the anchor is at 0, 1200 and the pivot at 10, 1180, so the top edge is
    // 1200 − 1180 = 20 from the top. Stretched, sizeDelta is added to the span between the
    // anchors: 1920 − 40 = 1880.
    static const struct {
        const char* name;
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 pivot;
        Vector2 anchoredPosition;
        Vector2 sizeDelta;
        Rect screen;  // device pixels
    } cases[] = {
        {"centred fixed size", {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {200, 100}, {860, 550, 200, 100}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {50, 40}, {10, 20, 50, 40}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {-40, -100}, {20, 50, 1880, 1100}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5F, 0}, {0, 30}, {0, 60}, {0, 1110, 1920, 60}},
        {"pivot moves the rect around the anchor", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 50}, {1820, 1150, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object{GameObject::Create(c.name, &root())};
        RectTransform* rect{object->AddComponent<RectTransform>()};
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->pivot = c.pivot;
        rect->anchoredPosition = c.anchoredPosition;
        rect->sizeDelta = c.sizeDelta;
        RunFrame();
        EXPECT_EQ(rect->ScreenRect(), c.screen);
    }
}

TEST_F(RectTransformTest, OffsetsAreTheCornersRelativeToTheAnchors) {
    RectTransform& rect{GuiFactory::CreateObject("Panel", root())};
    rect.anchorMin = Vector2{0, 0};
    rect.anchorMax = Vector2{1, 1};
    rect.SetOffsetMin(Vector2{10, 20});
    rect.SetOffsetMax(Vector2{-30, -40});
    // Setting one corner must leave the other where it was.
    EXPECT_EQ(rect.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rect.offsetMax(), (Vector2{-30, -40}));
    RunFrame();
    EXPECT_EQ(rect.rect().size(), (Vector2{1920 - 40, 1200 - 60}));
    EXPECT_EQ(rect.ScreenRect(), (Rect{10, 40, 1880, 1140}));

    // Each call settles one axis: 1920 − 5 − 100 = 1815 from the left, then 7 from the top.
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 100);
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 7, 30);
    EXPECT_EQ(rect.ScreenRect(), (Rect{1815, 7, 100, 30}));
}

TEST_F(RectTransformTest, ScaleRotationAndParentsCompose) {
    RectTransform& parent{Place(root(), "Parent", Vector2{960, 600}, Vector2{400, 400})};
    parent.localScale = Vector3{2, 2, 1};
    RectTransform& child{Place(parent.gameObject(), "Child", Vector2{0, 0}, Vector2{50, 20})};
    // Ties the child to the parent's centre instead of the point given to Place. The parent's
    // scale doubles the offset as well as the size, so the child's centre is at 960 + 2 * 10 =
    // 980.
    child.anchorMin = Vector2{0.5F, 0.5F};
    child.anchorMax = Vector2{0.5F, 0.5F};
    child.anchoredPosition = Vector2{10, 0};
    RunFrame();
    EXPECT_EQ(child.ScreenRect(), (Rect{960 + 20 - 50, 600 - 20, 100, 40}));

    // The corner lies at −25, −10 from the pivot; turned it is at 10, −25, and the parent's scale
    // of 2 makes that 20, −50.
    child.localEulerAngles.z = 90.0F;
    Vector2 corners[4];
    child.GetWorldCorners(corners);
    // Turned a quarter counter-clockwise about its pivot: the bottom-left corner goes to the bottom-right.
    EXPECT_NEAR(corners[0].x, 980 + 2 * 10, 1e-3);
    EXPECT_NEAR(corners[0].y, 600 - 2 * 25, 1e-3);
    const Rect turned{child.ScreenRect()};
    EXPECT_NEAR(turned.width, 40, 1e-3);
    EXPECT_NEAR(turned.height, 100, 1e-3);
}

TEST_F(RectTransformTest, CanvasScalerFitsTheReferenceResolution) {
    // The factor blends the two ratios: 2400 / 1920 = 1.25 for width alone and 1080 / 1200 = 0.9
    // for height alone. In the last case the ratios 2 and 0.5 balance to 1, where a plain average
    // would give 1.25.
    static const struct {
        const char* name;
        int width;
        int height;
        float match;
        float factor;
    } cases[] = {
        {"tablet at its own reference", 1920, 1200, 0.5F, 1.0F},
        {"phone matching width", 2400, 1080, 0.0F, 1.25F},
        {"phone matching height", 2400, 1080, 1.0F, 0.9F},
        {"half and half is the geometric mean", 3840, 600, 0.5F, 1.0F},
    };
    CanvasScaler* scaler{root().AddComponent<CanvasScaler>()};
    scaler->referenceResolution = Vector2{1920, 1200};
    RectTransform& panel{GuiFactory::CreateObject("Panel", root())};
    panel.anchorMin = Vector2::zero();
    panel.anchorMax = Vector2::one();
    panel.sizeDelta = Vector2::zero();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui().SetScreenSize(c.width, c.height);
        scaler->matchWidthOrHeight = c.match;
        RunFrame();
        EXPECT_NEAR(canvas().scaleFactor(), c.factor, 1e-5);
        // The canvas spans the screen whatever the factor.
        const Rect screen{panel.ScreenRect()};
        EXPECT_NEAR(screen.width, static_cast<float>(c.width), 1e-2);
        EXPECT_NEAR(screen.height, static_cast<float>(c.height), 1e-2);
    }
}

}  // namespace
}  // namespace engine

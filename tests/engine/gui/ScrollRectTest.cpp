/*
 * Drives a scroll view with pointer and wheel events and reads how far its content has moved, then
 * checks the aspect ratio fitter on a plain object. List builds the scroll view with the wanted
 * movement type and lays it out before a test touches it. The content's anchored y is 0 at the
 * start and grows towards the end of the list. Further frames then carry on the drag, the glide or
 * the spring.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/AspectRatioFitter.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/ScrollRect.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

class ScrollRectTest : public GuiTest {
protected:
    // A vertical list 400 x 300 centred at (500, 500) with ten rows of 100.
    ScrollRect& List(ScrollRect::MovementType movement, bool inertia) {
        ScrollRect& scroll{GuiFactory::CreateScrollView(root(), "List", true, Vector2{400, 300})};
        RectTransform& rect{scroll.rectTransform()};
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition = Vector2{500, 500};
        scroll.movementType = movement;
        scroll.inertia = inertia;
        // Ten rows make 1000 of content in a view of 300, which leaves 700 to scroll.
        for (int i{0}; i < 10; ++i) {
            GuiFactory::CreateImage(scroll.content->gameObject(), "Row").rectTransform().sizeDelta = Vector2{400, 100};
        }
        RunFrames(2);
        return scroll;
    }
};

TEST_F(ScrollRectTest, ElasticOvershootResistsAndSpringsBack) {
    ScrollRect& scroll{List(ScrollRect::MovementType::Elastic, false)};
    // Pull the top of the list down by 200: past the start, so it follows less than the finger.
    Push(InputEvent::PointerDown(Device(Vector2{500, 600})));
    RunFrame();
    Push(InputEvent::PointerMove(Device(Vector2{500, 400})));
    RunFrame();
    const float pulled{scroll.content->anchoredPosition.y};
    EXPECT_LT(pulled, 0.0F);
    EXPECT_GT(pulled, -200.0F);
    Push(InputEvent::PointerUp(Device(Vector2{500, 400})));
    // The spring has to work although inertia is off.
    AdvanceSeconds(1.0);
    EXPECT_NEAR(scroll.content->anchoredPosition.y, 0.0F, 0.5F) << "back at the start";
    // Exactly zero: the spring comes to a stop instead of creeping on.
    EXPECT_EQ(scroll.velocity(), Vector2{});
}

TEST_F(ScrollRectTest, InertiaGlidesOnAndSlowsDown) {
    ScrollRect& scroll{List(ScrollRect::MovementType::Clamped, true)};
    Drag(Vector2{500, 380}, Vector2{500, 620}, 3);
    const float released{scroll.content->anchoredPosition.y};
    EXPECT_GT(released, 240.0F) << "the frame of the release already glides past the finger's 240";
    EXPECT_GT(scroll.velocity().y, 0.0F);
    RunFrames(3);
    const float gliding{scroll.content->anchoredPosition.y};
    EXPECT_GT(gliding, released);
    AdvanceSeconds(5.0);
    EXPECT_LE(scroll.content->anchoredPosition.y, 700.0F) << "never past the end";
    const float settled{scroll.content->anchoredPosition.y};
    // The glide has to be over by now, not just slow.
    RunFrames(3);
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.y, settled);
    scroll.StopMovement();
}

TEST_F(ScrollRectTest, NormalisedPositionMovesTheContentAndIsReported) {
    ScrollRect& scroll{List(ScrollRect::MovementType::Clamped, false)};
    std::vector<Vector2> reported;
    scroll.onValueChanged.AddListener([&reported](Vector2 p) { reported.push_back(p); });
    // Takes effect at once, half of the 700: 350. The listener is checked only after a frame.
    scroll.SetVerticalNormalizedPosition(0.5F);
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.y, 350);
    RunFrame();
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back().y, 0.5F);
    // Wheel up shows what is above.
    scroll.scrollSensitivity = 50;
    Push(InputEvent::Scroll(Device(Vector2{500, 500}), Vector2{0, 1}));
    RunFrame();
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.y, 300);
}

TEST_F(ScrollRectTest, AspectRatioFitterShapesALivePicture) {
    // At 16:9 a width of 400 gives 400 * 9 / 16 = 225, and a height of 300 gives 533.33. The last
    // two modes go by the parent's 600 x 400 instead: a width of 600 needs only 337.5 and fits,
    // but leaves height uncovered, so enveloping starts from the height, 400 * 16 / 9 = 711.11.
    static const struct {
        const char* name;
        AspectRatioFitter::AspectMode mode;
        Vector2 size;
    } cases[] = {
        {"width controls height", AspectRatioFitter::AspectMode::WidthControlsHeight, {400, 225}},
        {"height controls width", AspectRatioFitter::AspectMode::HeightControlsWidth, {533.3333F, 300}},
        {"fits in the parent", AspectRatioFitter::AspectMode::FitInParent, {600, 337.5F}},
        {"envelops the parent", AspectRatioFitter::AspectMode::EnvelopeParent, {711.1111F, 400}},
    };
    RectTransform& frame{Place(root(), "Frame", Vector2{500, 500}, Vector2{600, 400})};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& preview{GuiFactory::CreateObject("Preview", frame.gameObject(), Vector2{400, 300})};
        AspectRatioFitter* fitter{preview.gameObject().AddComponent<AspectRatioFitter>()};
        fitter->aspectMode = c.mode;
        fitter->aspectRatio = 16.0F / 9.0F;
        RunFrame();
        EXPECT_NEAR(preview.rect().width, c.size.x, 1e-3);
        EXPECT_NEAR(preview.rect().height, c.size.y, 1e-3);
        Object::DestroyImmediate(preview.gameObject());
    }
}

}  // namespace
}  // namespace engine

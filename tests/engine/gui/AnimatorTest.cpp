/*
 * Plays named clips on an image and checks the pose they leave on its transform and opacity group.
 * The fixture registers a linear 0.4 s turn with a fade, and a 0.2 s shrink, and sets frames of
 * 0.1 s, so progress can be worked out from the number of frames run.
 */
#include <gtest/gtest.h>

#include "engine/gui/Animator.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

class AnimatorTest : public GuiTest {
protected:
    AnimatorTest() {
        SetFrameStep(0.1);
        image_ = &GuiFactory::CreateImage(root(), "Close");
        animator_ = image_->gameObject().AddComponent<Animator>();
        AnimationClip opened{AnimationClip::Rotate(0, 90, 0.4F)};
        opened.ease = AnimationClip::Ease::Linear;
        opened.alpha = AnimationClip::Track<float>{true, 0.0F, 1.0F};
        animator_->AddState("Opened", opened);
        animator_->AddState("Closed", AnimationClip::Scale(Vector3::one(), Vector3::zero(), 0.2F));
    }
    Image* image_{nullptr};
    Animator* animator_{nullptr};
};

TEST_F(AnimatorTest, PlaysANamedStateOverItsDurationAndHoldsTheEnd) {
    animator_->Play("Opened");
    RunFrame();  // first frame: the start pose
    RectTransform& rect{image_->rectTransform()};
    EXPECT_FLOAT_EQ(rect.localEulerAngles.z, 0);
    ASSERT_NE(image_->gameObject().GetComponent<CanvasGroup>(), nullptr) << "an alpha track adds an opacity group";
    // The first frame showed time 0, so two more reach 0.2 of 0.4 s: half of 90 degrees and half
    // of the fade.
    RunFrames(2);
    EXPECT_NEAR(rect.localEulerAngles.z, 45, 1e-3);
    EXPECT_NEAR(image_->gameObject().GetComponent<CanvasGroup>()->alpha, 0.5F, 1e-5);
    RunFrames(5);
    EXPECT_FLOAT_EQ(rect.localEulerAngles.z, 90);
    EXPECT_FALSE(animator_->isPlaying());
    EXPECT_EQ(animator_->currentState(), "Opened");

    animator_->Play("Closed");
    RunFrames(4);
    EXPECT_EQ(rect.localScale, Vector3::zero());
}

TEST_F(AnimatorTest, ADisabledAnimatorWaitsAndAnUnknownStateIsLogged) {
    animator_->SetEnabled(false);
    // The request is kept while the animator is disabled, but no time passes for it. Enabling it
    // is enough to play the clip, with no second Play.
    animator_->Play("Opened");
    RunFrames(10);
    EXPECT_FLOAT_EQ(image_->rectTransform().localEulerAngles.z, 0);
    animator_->SetEnabled(true);
    RunFrames(10);
    EXPECT_FLOAT_EQ(image_->rectTransform().localEulerAngles.z, 90);

    animator_->Play("Wobble");
    EXPECT_TRUE(log().Has("Animator on Canvas/Close has no state named Wobble"));
    EXPECT_EQ(animator_->currentState(), "Opened") << "nothing changes";
}

}  // namespace
}  // namespace engine

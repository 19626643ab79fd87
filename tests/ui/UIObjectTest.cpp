/*
 * Exercises show and hide transitions on a panel: poses, events, reversal midway, delayed
 * enabling, animator-driven transitions and the populator that adds UIObject to a tree. A panel
 * can be shown through its own SetActive, which sets isTransitioning, or through its game
 * object's, which starts the appearance from the enable hook and leaves that flag clear. A hide
 * through the panel keeps the object active until the disappearance ends, then deactivates it and
 * raises the event, so tests advance time before checking either. Where a test destroys its
 * panels, an inner block ends the spies first.
 */
#include <gtest/gtest.h>

#include "engine/gui/Animator.h"
#include "engine/gui/CanvasGroup.h"
#include "tests/support/EventSpy.h"
#include "tests/ui/UITest.h"
#include "ui/UIObject.h"
#include "ui/UIObjectPopulator.h"

namespace {

using T = UIObject::Transition;
using testsupport::EventSpy;

class UIObjectTest : public uitest::UITest {
protected:
    static engine::RectTransform& Rect(UIObject& panel) { return *panel.GetComponent<engine::RectTransform>(); }
    // Meant for panels with a FADE transition: those have the canvas group that is read here.
    static float Alpha(UIObject& panel) { return panel.GetComponent<engine::CanvasGroup>()->alpha; }
};

TEST_F(UIObjectTest, EnablingPlaysEveryAppearTransitionFromItsOffsetToTheRecordedPose) {
    UIObject& panel{MakePanel({T::APPEARFROMLEFT, T::FADE}, 0.5F, {}, 0.0F, false)};
    EventSpy<> finished{panel.functionToCallOnEnableTransitionFinish};
    panel.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(Rect(panel).anchoredPosition.x, 100.0F - 400.0F) << "starts one width to the left";
    EXPECT_FLOAT_EQ(Rect(panel).anchoredPosition.y, 50.0F) << "only x moves";
    EXPECT_FLOAT_EQ(Alpha(panel), 0.0F) << "a fading panel gets an opacity group";
    AdvanceSeconds(0.25);
    // Halfway through 0.5 seconds the panel has covered 200 of its 400 units: -300 + 200 = -100.
    EXPECT_NEAR(Rect(panel).anchoredPosition.x, -100.0F, 15.0F);
    EXPECT_NEAR(Alpha(panel), 0.5F, 0.05F);
    EXPECT_FALSE(panel.isTransitioning) << "an appearance started by the enable hook is not SetActive's";
    AdvanceSeconds(0.3);
    EXPECT_FLOAT_EQ(Rect(panel).anchoredPosition.x, 100.0F);
    EXPECT_FLOAT_EQ(Alpha(panel), 1.0F);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(UIObjectTest, FinalPosesOfEachKindOfDisappearance) {
    // The recorded pose is (100, 50) at scale 1 and the panel measures 400 by 300, so left ends at
    // 100 - 400 = -300 and top at 50 + 300 = 350. A slide leaves the scale alone and a scaling
    // leaves the position alone.
    static const struct {
        const char* name;
        T transition;
        engine::Vector2 position;
        float scale;
    } cases[]{
        {"left", T::APPEARFROMLEFT, {-300.0F, 50.0F}, 1.0F}, {"right", T::APPEARFROMRIGHT, {500.0F, 50.0F}, 1.0F},
        {"top", T::APPEARFROMTOP, {100.0F, 350.0F}, 1.0F},   {"bottom", T::APPEARFROMBOTTOM, {100.0F, -250.0F}, 1.0F},
        {"big", T::SCALEFROMBIG, {100.0F, 50.0F}, 2.0F},     {"small", T::SCALEFROMSMALL, {100.0F, 50.0F}, 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIObject& panel{MakePanel({c.transition}, 0.2F, {c.transition}, 0.3F)};
        AdvanceSeconds(0.3);
        {
            EventSpy<> gone{panel.functionToCallOnDisableTransitionFinish};
            panel.SetActive(false);
            EXPECT_TRUE(panel.isTransitioning);
            AdvanceSeconds(0.15);
            EXPECT_TRUE(panel.gameObject().activeSelf()) << "still disappearing";
            AdvanceSeconds(0.25);
            EXPECT_FALSE(panel.gameObject().activeSelf());
            EXPECT_EQ(gone.count(), 1);
        }
        EXPECT_EQ(Rect(panel).anchoredPosition, c.position);
        EXPECT_EQ(Rect(panel).localScale, (engine::Vector3{c.scale, c.scale, c.scale}));
        EXPECT_FALSE(panel.isTransitioning);
        engine::Object::DestroyImmediate(panel.gameObject());
    }
}

TEST_F(UIObjectTest, ScaleFromSmallEndsAtZeroAndGrowsBackToTheRecordedScale) {
    UIObject& panel{MakePanel({T::SCALEFROMSMALL}, 0.3F, {T::SCALEFROMSMALL}, 0.3F)};
    // Changed after the panel woke, so the last check can tell the recorded scale of 1 from one
    // the transform was given later.
    Rect(panel).localScale = engine::Vector3{0.8F, 0.8F, 0.8F};
    AdvanceSeconds(0.4);
    panel.SetActive(false);
    AdvanceSeconds(0.5);
    EXPECT_EQ(Rect(panel).localScale, (engine::Vector3{0.0F, 0.0F, 0.0F}));
    panel.SetActive(true);
    EXPECT_EQ(Rect(panel).localScale, (engine::Vector3{0.0F, 0.0F, 0.0F})) << "grows from nothing";
    AdvanceSeconds(0.5);
    EXPECT_EQ(Rect(panel).localScale, (engine::Vector3{1.0F, 1.0F, 1.0F})) << "the scale recorded when it woke";
}

TEST_F(UIObjectTest, AnEmptyDisappearListVanishesOneFrameLaterAndStillRaisesItsEvent) {
    // A duration of 5 seconds is passed with the empty list; if it were kept, the panel would
    // still be active after the single frame run below.
    UIObject& panel{MakePanel({T::FADE}, 0.2F, {}, 5.0F)};
    EXPECT_FLOAT_EQ(panel.onDisableTransitionDuration, 0.0F) << "forced to 0 when the list is empty";
    AdvanceSeconds(0.3);
    EventSpy<> gone{panel.functionToCallOnDisableTransitionFinish};
    panel.SetActive(false);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    RunFrame();
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_EQ(gone.count(), 1);
}

TEST_F(UIObjectTest, RequestsThatChangeNothingAreIgnored) {
    UIObject& panel{MakePanel({}, 0.0F, {T::FADE}, 0.5F)};
    RunFrames(2);
    panel.SetActive(false);
    AdvanceSeconds(0.2);
    // Neither call may restart anything: the hide began 0.2 seconds earlier and lasts 0.5, so it
    // is over by 0.55. Had the second call begun a new hide, the panel would still be active after
    // the next 0.35 seconds.
    panel.SetActive(true);
    panel.SetActive(false);
    AdvanceSeconds(0.35);
    EXPECT_FALSE(panel.gameObject().activeSelf()) << "SetActive(true) while disappearing does nothing";
    EventSpy<> gone{panel.functionToCallOnDisableTransitionFinish};
    panel.SetActive(false);
    AdvanceSeconds(0.6);
    EXPECT_EQ(gone.count(), 0) << "hiding a hidden panel raises nothing";
}

TEST_F(UIObjectTest, AHideAskedForWhileAppearingTurnsTheAppearanceRound) {
    // Appearing takes a second and disappearing half a second, linearly: a panel turned round a fifth of the way
    // in goes in a tenth of a second, from the opacity it had reached.
    static const struct {
        const char* name;
        // Whether the game object shows the panel instead of the panel's own SetActive. Such an
        // appearance is not turned round, so its hide takes the full 0.5 seconds.
        bool byHook;
        double after;
        double goneWithin;
    } cases[] = {
        {"in the frame it was shown", false, 0.0, 2.5 * kFrame},
        {"one frame later", false, kFrame, 2.5 * kFrame},
        {"a fifth of the way in", false, 0.2, 0.1 + 1.5 * kFrame},
        {"shown by its object", true, 0.2, 0.5 + 1.5 * kFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIObject& panel{MakePanel({T::FADE}, 1.0F, {T::FADE}, 0.5F, false)};
        {
            EventSpy<> shown{panel.functionToCallOnEnableTransitionFinish};
            EventSpy<> gone{panel.functionToCallOnDisableTransitionFinish};
            if (c.byHook) {
                panel.gameObject().SetActive(true);
            } else {
                panel.SetActive(true);
                EXPECT_TRUE(panel.isTransitioning);
            }
            AdvanceSeconds(c.after);
            const float reached{Alpha(panel)};
            panel.SetActive(false);
            RunFrame();
            if (!c.byHook) {
                EXPECT_LE(Alpha(panel), reached + 0.01F) << "turns round where it is, without a flash";
            }
            panel.SetActive(false);  // asked again while going: changes nothing
            const double start{engine::Time::timeAsDouble()};
            const double goneAt{TimeWhen([&] { return !panel.gameObject().activeSelf(); })};
            EXPECT_FALSE(panel.gameObject().activeSelf());
            // Adds back the frame that was run between the hide request and the start time.
            EXPECT_LE(goneAt - start + kFrame, c.goneWithin);
            EXPECT_EQ(gone.count(), 1);
            EXPECT_EQ(shown.count(), 0) << "the appearance never finished";
            EXPECT_FALSE(panel.isTransitioning);
            // Longer than the one second appearance, so an appearance left running or waiting
            // would show up here.
            AdvanceSeconds(1.5);
            EXPECT_FALSE(panel.gameObject().activeSelf()) << "nothing brings it back";

            panel.SetActive(true);  // and it shows again as usual
            AdvanceSeconds(1.1);
            EXPECT_TRUE(panel.gameObject().activeSelf());
            EXPECT_FLOAT_EQ(Alpha(panel), 1.0F);
            EXPECT_EQ(shown.count(), 1);
        }
        engine::Object::DestroyImmediate(panel.gameObject());
    }
}

TEST_F(UIObjectTest, AHideFromTheAppearanceFinishListenerPlaysTheWholeDisappearance) {
    UIObject& panel{MakePanel({T::FADE}, 0.2F, {T::FADE}, 0.4F, false)};
    // The listener is stored in the panel's own event, so it captures a weak reference and checks
    // it instead of holding the panel by a plain pointer.
    engine::WeakRef<UIObject> weak{&panel};
    panel.functionToCallOnEnableTransitionFinish.AddListener([weak] {
        if (UIObject* p = weak.get()) {
            p->SetActive(false);
        }
    });
    EventSpy<> gone{panel.functionToCallOnDisableTransitionFinish};
    panel.SetActive(true);
    // At 0.3 seconds the appearance has used 0.2 and the fade-out 0.1 of its 0.4, which leaves
    // about three quarters of the opacity. The appearance was complete when the listener ran, so
    // there is nothing to turn round.
    AdvanceSeconds(0.3);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    EXPECT_GT(Alpha(panel), 0.5F) << "fading out from full opacity";
    AdvanceSeconds(0.4);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_EQ(gone.count(), 1);
    EXPECT_FALSE(panel.isTransitioning);
}

TEST_F(UIObjectTest, DisablingTheObjectMidTransitionLeavesThePanelHideable) {
    UIObject& panel{MakePanel({T::FADE}, 0.3F, {T::FADE}, 0.5F)};
    AdvanceSeconds(0.4);
    EventSpy<> gone{panel.functionToCallOnDisableTransitionFinish};
    panel.SetActive(false);
    AdvanceSeconds(0.1);
    // Switching off the game object cuts the disappearance short at 0.1 of 0.5 seconds. The panel
    // must drop that state with it: a hide that still counted as under way would make the later
    // request change nothing.
    panel.gameObject().SetActive(false);
    EXPECT_FALSE(panel.isTransitioning);
    panel.gameObject().SetActive(true);
    AdvanceSeconds(0.4);
    EXPECT_EQ(gone.count(), 0) << "the stopped transition never finished";
    panel.SetActive(false);
    AdvanceSeconds(0.6);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_EQ(gone.count(), 1);
}

TEST_F(UIObjectTest, TwoDelayedEnablesShowThePanelOnceAtTheFirstCallsTime) {
    UIObject& panel{MakePanel({}, 0.0F, {}, 0.0F, false)};
    EventSpy<> shown{panel.functionToCallOnEnableTransitionFinish};
    const double start{engine::Time::timeAsDouble()};
    panel.DelayEnable(0.6F);
    AdvanceSeconds(0.2);
    // Taken on its own, this call would show the panel at 0.2 + 0.1 = 0.3 seconds; the wait
    // already running wins and it appears at 0.6.
    panel.DelayEnable(0.1F);
    const double enabledAt{TimeWhen([&] { return panel.gameObject().activeSelf(); })};
    EXPECT_NEAR(enabledAt - start, 0.6, 1.5 * kFrame);
    EXPECT_FALSE(panel.delayEnableStarted);
    AdvanceSeconds(1.0);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(UIObjectTest, CustomTransitionsPlayThePanelsOwnAnimationStatesOnce) {
    engine::WeakRef<UIObject> made;
    engine::WeakRef<engine::Animator> animator;
    {
        const engine::BuildScope build;
        engine::GameObject* object{engine::GameObject::Create("Custom", &canvas())};
        object->AddComponent<engine::RectTransform>();
        animator = object->AddComponent<engine::Animator>();
        // The state names must match the ones the panel plays, EnableTransition and
        // DisableTransition. Each clip takes 0.2 seconds, inside the 0.3 second transition, so it
        // has played out before the transition ends.
        animator->AddState("EnableTransition", engine::AnimationClip::Alpha(0.0F, 1.0F, 0.2F));
        animator->AddState("DisableTransition", engine::AnimationClip::Alpha(1.0F, 0.0F, 0.2F));
        made = object->AddComponent<UIObject>();
        made->onEnableTransition = {T::CUSTOM};
        made->onEnableTransitionDuration = 0.3F;
        made->onDisableTransition = {T::CUSTOM};
        made->onDisableTransitionDuration = 0.3F;
        object->SetActive(false);
    }
    made->SetActive(true);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(animator->currentState(), "EnableTransition");
    AdvanceSeconds(0.4);
    EXPECT_FALSE(animator->enabled()) << "switched off between transitions when the appearance is custom";
    made->SetActive(false);
    EXPECT_EQ(animator->currentState(), "DisableTransition");
    AdvanceSeconds(0.4);
    EXPECT_FALSE(made->gameObject().activeSelf());
}

TEST_F(UIObjectTest, PopulatorEquipsTheWholeTreeAndKeepsShownObjectsQuiet) {
    engine::GameObject* root{nullptr};
    engine::GameObject* hidden{nullptr};
    {
        const engine::BuildScope build;
        root = engine::GameObject::Create("Screen", &canvas());
        root->AddComponent<engine::RectTransform>();
        engine::GameObject* shown{engine::GameObject::Create("Shown", root)};
        shown->AddComponent<engine::RectTransform>();
        hidden = engine::GameObject::Create("Hidden", root);
        hidden->AddComponent<engine::RectTransform>();
        hidden->SetActive(false);
        engine::GameObject::Create("NotUI", root);
    }
    // Added outside the build scope, so it wakes at once and has done its work on the tree by the
    // next line.
    root->AddComponent<UIObjectPopulator>();
    EXPECT_NE(root->GetComponent<UIObject>(), nullptr);
    EXPECT_EQ(root->FindChild("NotUI")->GetComponent<UIObject>(), nullptr) << "only UI objects";
    UIObject* shownPanel{root->FindChild("Shown")->GetComponent<UIObject>()};
    UIObject* hiddenPanel{hidden->GetComponent<UIObject>()};
    ASSERT_NE(shownPanel, nullptr);
    ASSERT_NE(hiddenPanel, nullptr);
    // Set on the child already showing and left clear on the hidden one, so the two are told apart
    // by their state when the populator ran.
    EXPECT_TRUE(shownPanel->activatedThroughOwnFunction);
    EXPECT_FALSE(hiddenPanel->activatedThroughOwnFunction);
    // The curve given to the panel eases at both ends: 0.1875 - 0.03125 = 0.15625 at a quarter of
    // the way, where a linear one would give 0.25.
    EXPECT_FLOAT_EQ(hiddenPanel->transitionAnimCurve.Evaluate(0.25F), 3 * 0.0625F - 2 * 0.015625F);
}

}  // namespace

/*
 * Checks the easing functions, single tweens, show and hide requests on a tweened object, and
 * sequences started by a director. Where a BuildScope is used, fields set inside it are in place
 * when the components wake at its end; the tests then step frames and read the animated property
 * from the rect transform or canvas group. Event spies are attached before the action they
 * observe, since some completions arrive without a frame passing. Timing checks allow a frame and
 * a half, because progress is seen at frame steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/CanvasGroup.h"
#include "tests/support/EventSpy.h"
#include "tests/ui/UITest.h"
#include "ui/Easing.h"
#include "ui/TweenController.h"
#include "ui/TweenDirector.h"
#include "ui/TweenedObject.h"
#include "ui/Tweener.h"

namespace {

using testsupport::EventSpy;

class TweenTest : public uitest::UITest {
protected:
    // An object with a rect transform and a controller, set up before it wakes.
    TweenController& MakeController(const char* name, TweenController::TweenType type, bool withTweenedObject = false) {
        // Declared outside the inner block so it is still at hand after the scope has closed and
        // woken the component; the type has to be set before that.
        engine::WeakRef<TweenController> made;
        {
            const engine::BuildScope build;
            engine::GameObject* object{engine::GameObject::Create(name, &canvas())};
            object->AddComponent<engine::RectTransform>();
            made = object->AddComponent<TweenController>();
            made->tweenType = type;
            if (withTweenedObject) {
                object->AddComponent<TweenedObject>();
            }
        }
        return *made;
    }
    static engine::RectTransform& Rect(engine::Component& c) { return *c.GetComponent<engine::RectTransform>(); }
};

TEST(EasingTest, StandardFunctionsHitTheirEndsAndTheEffectsBehaveAsNamed) {
    // Relies on the standard functions being numbered without gaps from 0 to EaseInOutElastic.
    // Punch and EaseShake must lie outside that range, since they return to 0 at the end and would
    // fail the exact check for 1.
    for (int e{0}; e <= static_cast<int>(EaseType::EaseInOutElastic); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(Easing::Evaluate(static_cast<EaseType>(e), 0.0F), 0.0F);
        EXPECT_EQ(Easing::Evaluate(static_cast<EaseType>(e), 1.0F), 1.0F);
    }
    EXPECT_FLOAT_EQ(Easing::Evaluate(EaseType::Linear, 0.3F), 0.3F);
    // Halfway in, the quadratic gives 0.5 * 0.5 = 0.25 and the cubic ease-out 1 - 0.5 * 0.5 * 0.5
    // = 0.875.
    EXPECT_FLOAT_EQ(Easing::Evaluate(EaseType::EaseInQuad, 0.5F), 0.25F);
    EXPECT_FLOAT_EQ(Easing::Evaluate(EaseType::EaseOutCubic, 0.5F), 0.875F);
    EXPECT_GT(Easing::Evaluate(EaseType::EaseOutBack, 0.5F), 1.0F) << "back overshoots";

    float springPeak{0.0F};
    float punchPeak{0.0F};
    float shakeLow{0.0F};
    // Samples in steps of 0.01 and keeps the extremes, so the punch check needs some slack: the
    // true peak can lie between two samples.
    for (int i{0}; i <= 100; ++i) {
        const float p{static_cast<float>(i) / 100.0F};
        springPeak = std::max(springPeak, Easing::Evaluate(EaseType::EaseSpring, p));
        punchPeak = std::max(punchPeak, Easing::Evaluate(EaseType::Punch, p));
        shakeLow = std::min(shakeLow, Easing::Evaluate(EaseType::EaseShake, p));
    }
    EXPECT_GT(springPeak, 1.1F) << "a spring overshoots";
    EXPECT_FLOAT_EQ(Easing::Evaluate(EaseType::EaseSpring, 1.0F), 1.0F) << "and settles on the end";
    EXPECT_NEAR(punchPeak, 1.0F, 0.05F) << "a punch reaches the end value once";
    EXPECT_LT(shakeLow, -0.5F) << "a shake swings to both sides";
    for (EaseType back : {EaseType::Punch, EaseType::EaseShake}) {
        EXPECT_NEAR(Easing::Evaluate(back, 0.0F), 0.0F, 1e-6F);
        EXPECT_NEAR(Easing::Evaluate(back, 1.0F), 0.0F, 1e-6F) << "back at the start value";
    }

    TweenOptions curved;
    curved.ease = EaseType::AnimationCurve;
    curved.curve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    // The curve is flat at both ends, so a quarter of the way gives 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625, where a straight line would give 0.25.
    EXPECT_FLOAT_EQ(Tweener::Ease(curved, 0.25F), 0.15625F) << "the curve option uses the curve";
}

TEST_F(TweenTest, DefaultScaleControllerShowsInFourTenthsAndHidesInAnEighth) {
    TweenController& controller{MakeController("Card", TweenController::TweenType::Scale)};
    EventSpy<> shown{controller.onShowCompleteCallback};
    EventSpy<> hidden{controller.onHideCompleteCallback};
    int actions{0};
    controller.OnShow(nullptr, 0.0F, [&actions] { ++actions; });
    engine::RectTransform& rect{Rect(controller)};
    EXPECT_EQ(rect.localScale, (engine::Vector3{0.0F, 0.0F, 0.0F}));
    AdvanceSeconds(0.2);
    EXPECT_NEAR(rect.localScale.x, 0.5F, 0.06F);
    // Recovers the moment of OnShow by taking off the 0.2 seconds already advanced, so that the
    // whole 0.4 second duration is measured and not just its second half.
    const double start{engine::Time::timeAsDouble() - 0.2};
    const double shownAt{TimeWhen([&] { return shown.called(); })};
    EXPECT_NEAR(shownAt - start, 0.4, 1.5 * kFrame);
    EXPECT_EQ(rect.localScale, (engine::Vector3{1.0F, 1.0F, 1.0F}));
    EXPECT_EQ(actions, 1) << "the action runs after the event";

    controller.OnHide(nullptr);
    EXPECT_EQ(controller.direction, 1);
    EXPECT_EQ(controller.From(), (engine::Vector3{1.0F, 1.0F, 1.0F})) << "hiding swaps the ends";
    // The hide is timed from its own request, as it lasts 0.125 seconds against 0.4 for the show.
    const double hideStart{engine::Time::timeAsDouble()};
    const double hiddenAt{TimeWhen([&] { return hidden.called(); })};
    EXPECT_NEAR(hiddenAt - hideStart, 0.125, 1.5 * kFrame);
    EXPECT_EQ(rect.localScale, (engine::Vector3{0.0F, 0.0F, 0.0F}));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(actions, 1) << "the hide had no action";
}

TEST_F(TweenTest, EachKindAnimatesItsPropertyOnTheTarget) {
    TweenController& fade{MakeController("Fader", TweenController::TweenType::Fade)};
    engine::GameObject* element{engine::GameObject::Create("Element", &canvas())};
    element->AddComponent<engine::RectTransform>();
    // A fade takes its ends from x, so the opacity goes from 0.2 to 0.9.
    fade.from = engine::Vector3{0.2F, 0.0F, 0.0F};
    fade.to = engine::Vector3{0.9F, 0.0F, 0.0F};
    fade.OnShow(element);
    ASSERT_NE(element->GetComponent<engine::CanvasGroup>(), nullptr) << "an opacity group is added to fade";
    EXPECT_FLOAT_EQ(element->GetComponent<engine::CanvasGroup>()->alpha, 0.2F);
    EXPECT_EQ(fade.GetComponent<engine::CanvasGroup>(), nullptr) << "the controller's own object is left alone";

    TweenController& move{MakeController("Mover", TweenController::TweenType::Move)};
    move.from = engine::Vector3{-100.0F, 10.0F, 0.0F};
    move.to = engine::Vector3{300.0F, 20.0F, 0.0F};
    // The ends passed here replace from and to for this run: the first position is (0, 0), not
    // (-100, 10), and the last is (50, 60), not (300, 20).
    move.OnShow(nullptr, engine::Vector3{0.0F, 0.0F, 0.0F}, engine::Vector3{50.0F, 60.0F, 0.0F}, 0.0F, {});
    EXPECT_EQ(Rect(move).anchoredPosition, (engine::Vector2{0.0F, 0.0F})) << "explicit ends win for a move";

    TweenController& size{MakeController("Sizer", TweenController::TweenType::Size)};
    size.to = engine::Vector3{300.0F, 40.0F, 0.0F};
    size.OnShow(nullptr, 0.1F, {});
    // Half of the 0.1 second delay, so the size must still be untouched at 100 by 100.
    AdvanceSeconds(0.05);
    EXPECT_EQ(Rect(size).sizeDelta, (engine::Vector2{100.0F, 100.0F})) << "waits for its delay";

    AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(element->GetComponent<engine::CanvasGroup>()->alpha, 0.9F);
    EXPECT_EQ(Rect(move).anchoredPosition, (engine::Vector2{50.0F, 60.0F}));
    EXPECT_EQ(Rect(size).sizeDelta, (engine::Vector2{300.0F, 40.0F})) << "from its current size";
}

TEST_F(TweenTest, ATweenEndsQuietlyWithItsTarget) {
    TweenController& controller{MakeController("Short-lived", TweenController::TweenType::Scale)};
    int actions{0};
    controller.OnShow(nullptr, 0.0F, [&actions] { ++actions; });
    // The target goes while its tween is running; the 0.6 seconds that follow exceed the 0.4
    // second show, so a tween that survived would have called the action by then.
    engine::Object::Destroy(controller.gameObject());
    AdvanceSeconds(0.6);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(log().Lines().empty()) << "nothing is reached through the destroyed target";
}

TEST_F(TweenTest, TweenedObjectEndsInTheStateLastAskedFor) {
    TweenController& controller{MakeController("Overlay", TweenController::TweenType::Scale, true)};
    TweenedObject& overlay{*controller.GetComponent<TweenedObject>()};
    EventSpy<> beforeHide{overlay.actionBeforeHideTransition};
    RunFrame();
    overlay.SetActive(false);
    EXPECT_TRUE(controller.IgnoreTimeScale) << "runs in real time";
    EXPECT_EQ(beforeHide.count(), 1);
    // The hide lasts 0.125 seconds. A show requested at 0.05 waits, the hide completes before the
    // checks at 0.15, and the show then runs for 0.4 seconds, within the 0.5 advanced after them.
    AdvanceSeconds(0.05);
    overlay.SetActive(true);
    EXPECT_LT(Rect(controller).localScale.x, 1.0F) << "the hide goes on";
    AdvanceSeconds(0.1);
    EXPECT_TRUE(controller.gameObject().activeSelf()) << "not disabled: a show is waiting";
    EXPECT_EQ(controller.direction, 0) << "the show started when the hide completed";
    AdvanceSeconds(0.5);
    EXPECT_EQ(Rect(controller).localScale, (engine::Vector3{1.0F, 1.0F, 1.0F}));
    EXPECT_FALSE(overlay.isTweening());

    // Three requests in a row without a frame between them: the last one decides, and 0.3 seconds
    // cover the hide of 0.125.
    overlay.SetActive(false);
    overlay.SetActive(true);
    overlay.SetActive(false);
    AdvanceSeconds(0.3);
    EXPECT_FALSE(controller.gameObject().activeSelf());
}

TEST_F(TweenTest, WhatCannotBeAnimatedCompletesAtOnce) {
    // Without a rect transform there is nothing to scale, so the hide has to finish inside the
    // SetActive call; no frame is run before the checks.
    engine::GameObject* plain{engine::GameObject::Create("NoRectangle")};
    TweenController* controller{plain->AddComponent<TweenController>()};
    TweenedObject* object{plain->AddComponent<TweenedObject>()};
    EventSpy<> hidden{controller->onHideCompleteCallback};
    object->SetActive(false);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(plain->activeSelf()) << "hidden, not stuck waiting for a tween";
    EXPECT_FALSE(object->isTweening());
}

TEST_F(TweenTest, DirectorStartsEntriesAfterTheSetUpPauseAndTheirDelays) {
    engine::WeakRef<TweenDirector> director;
    std::vector<engine::RectTransform*> targets;
    {
        const engine::BuildScope build;
        engine::GameObject* object{engine::GameObject::Create("Intro", &canvas())};
        object->AddComponent<engine::RectTransform>();
        director = object->AddComponent<TweenDirector>();
        for (float delay : {0.0F, 0.5F, 0.5F}) {
            engine::GameObject* target{engine::GameObject::Create("Target", object)};
            engine::RectTransform* rect{target->AddComponent<engine::RectTransform>()};
            // Scale 5 marks a target that has not started: the first write of its tween brings the
            // scale below 5, which is what the frame loop looks for.
            rect->localScale = engine::Vector3{5.0F, 5.0F, 5.0F};
            targets.push_back(rect);
            TweenController* controller{target->AddComponent<TweenController>()};
            director->tweensToPlay.push_back(TweenDirector::TweenToPlay{controller, target, delay});
        }
        // Left inactive so the spy can be attached before the director is enabled and its clock
        // starts.
        object->SetActive(false);
    }
    EventSpy<> ended{director->OnEndTweenSequence};
    director->gameObject().SetActive(true);
    const double enabledAt{engine::Time::timeAsDouble()};
    std::vector<double> startedAt(3, -1.0);
    double endedAt{-1.0};
    while (engine::Time::timeAsDouble() - enabledAt < 2.0) {
        RunFrame();
        for (std::size_t i{0}; i < 3; ++i) {
            if (startedAt[i] < 0.0 && targets[i]->localScale.x < 5.0F) {
                startedAt[i] = engine::Time::timeAsDouble() - enabledAt;
            }
        }
        if (endedAt < 0.0 && ended.called()) {
            endedAt = engine::Time::timeAsDouble() - enabledAt;
        }
    }
    // Delays add up after a pause of 0.2 seconds: 0.2 + 0 = 0.2, then 0.2 + 0.5 = 0.7, then 0.7 +
    // 0.5 = 1.2.
    const double expected[]{0.2, 0.7, 1.2};
    for (std::size_t i{0}; i < 3; ++i) {
        EXPECT_NEAR(startedAt[i], expected[i], 1.5 * kFrame) << "entry " << i;
    }
    // Exact equality works because both times are read in the same pass of the loop, after the
    // same frame.
    EXPECT_DOUBLE_EQ(endedAt, startedAt[2]) << "the sequence ends right after the third starts";
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(TweenTest, DirectorSetsUpAndMovesRelativeEntriesFromWhereTheirTargetsStand) {
    engine::WeakRef<TweenDirector> director;
    engine::GameObject* target{nullptr};
    TweenController* fade{nullptr};
    TweenController* move{nullptr};
    {
        const engine::BuildScope build;
        engine::GameObject* object{engine::GameObject::Create("Intro", &canvas())};
        object->AddComponent<engine::RectTransform>();
        director = object->AddComponent<TweenDirector>();
        target = engine::GameObject::Create("Logo", object);
        target->AddComponent<engine::RectTransform>()->anchoredPosition = engine::Vector2{200.0F, 100.0F};
        fade = object->AddComponent<TweenController>();
        fade->tweenType = TweenController::TweenType::Fade;
        move = target->AddComponent<TweenController>();
        move->tweenType = TweenController::TweenType::Move;
        // Offsets from the target's place at (200, 100): the start becomes (200, 50) and the end
        // (200, 100).
        move->from = engine::Vector3{0.0F, -50.0F, 0.0F};
        move->to = engine::Vector3{0.0F, 0.0F, 0.0F};
        director->setupTweens.push_back(TweenDirector::TweenToPlay{fade, target});
        TweenDirector::TweenToPlay entry{move, target};
        entry.RelativeMovement = true;
        director->tweensToPlay.push_back(entry);
    }
    // No frame has run yet, so the log line and the relative ends must come from waking at the end
    // of the scope.
    EXPECT_TRUE(log().Has("Assigned"));
    EXPECT_EQ(director->tweensToPlay[0].RelativeFrom, (engine::Vector3{200.0F, 50.0F, 0.0F}));
    EXPECT_EQ(director->tweensToPlay[0].RelativeTo, (engine::Vector3{200.0F, 100.0F, 0.0F}));
    ASSERT_NE(target->GetComponent<engine::CanvasGroup>(), nullptr)
        << "the set-up fade plays on the play entry's target";
    AdvanceSeconds(1.0);
    EXPECT_FLOAT_EQ(target->GetComponent<engine::CanvasGroup>()->alpha, 1.0F);
    EXPECT_EQ(target->GetComponent<engine::RectTransform>()->anchoredPosition, (engine::Vector2{200.0F, 100.0F}));
}

}  // namespace

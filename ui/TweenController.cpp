/*
 * Turns a show or hide request into a tween on the target's rectangle or canvas group. OnShow and
 * OnHide go through Prepare, which settles the direction and the run's settings, and then Execute,
 * which hands the motion to Tweener and keeps the handle. When the tween ends, the complete method
 * for its direction fires the scene event and then the stored action. A hide swaps `from` and `to`
 * in place, so their meaning depends on `direction`.
 */
#include "ui/TweenController.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/RectTransform.h"
#include "ui/Tweener.h"

void TweenController::SetTargetObject(engine::GameObject* target) {
    targetObject = target != nullptr ? target : &gameObject();
}

// The values and `direction` must turn together, since Prepare decides from `direction` alone
// whether to swap. With the default values, the first hide turns 0 to 1 in direction 0 into 1 to 0
// in direction 1.
void TweenController::SwapDirection() {
    std::swap(from, to);
    direction = direction == 0 ? 1 : 0;
}

void TweenController::Prepare(int leaving, engine::GameObject* target, float delayTimer, std::function<void()> onDone) {
    if (direction == leaving) {
        SwapDirection();
    }
    SetTargetObject(target);
    SetDelayTimer(delayTimer);
    // Stored before Execute runs, because Execute may complete at once and call it.
    SetAction(std::move(onDone));
    // Has to follow the swap, as it reads `direction`: by default 0.4 s for a show and 0.125 s for
    // a hide.
    SetDuration();
}

void TweenController::OnShow(engine::GameObject* target, float delayTimer, std::function<void()> onDone) {
    Prepare(1, target, delayTimer, std::move(onDone));
    Execute(from, to);
}

void TweenController::OnShow(engine::GameObject* target, const engine::Vector3& _from, const engine::Vector3& _to,
                             float delayTimer, std::function<void()> onDone) {
    Prepare(1, target, delayTimer, std::move(onDone));
    if (tweenType == TweenType::Move) {
        // These points are not stored, so a later hide still runs from `to` back to `from`.
        Execute(_from, _to);
    } else {
        Execute(from, to);
    }
}

void TweenController::OnHide(engine::GameObject* target, float delayTimer, std::function<void()> onDone) {
    Prepare(0, target, delayTimer, std::move(onDone));
    Execute(from, to);
}

void TweenController::Execute(const engine::Vector3& start, const engine::Vector3& end) {
    engine::GameObject* target{targetObject.get()};
    // What cannot be animated (no target, or no rectangle to move) completes at once, so that whoever waits for
    // the completion (a tweened object that hides itself afterwards) is not left waiting.
    auto completeNow = [this] {
        if (direction == 0) {
            OnShowComplete();
        } else {
            OnHideComplete();
        }
    };
    if (target == nullptr) {
        completeNow();
        return;
    }
    TweenOptions options;
    options.duration = duration;
    options.ease = direction == 0 ? onShowEaseType : onHideEaseType;
    options.curve = direction == 0 ? onShowCurve : onHideCurve;
    options.delay = delay;
    options.ignoreTimeScale = IgnoreTimeScale;
    // The tween can outlast this controller, so the callback holds a weak reference and does
    // nothing once the controller is gone.
    engine::WeakRef<TweenController> self{this};
    // Copied now, since another OnShow or OnHide may turn `direction` before this tween completes.
    const int tweenDirection{direction};
    options.onComplete = [self, tweenDirection] {
        if (TweenController* controller = self.get()) {
            if (tweenDirection == 0) {
                controller->OnShowComplete();
            } else {
                controller->OnHideComplete();
            }
        }
    };
    engine::RectTransform* rect{target->GetComponent<engine::RectTransform>()};
    if (rect == nullptr && tweenType != TweenType::Fade) {
        completeNow();
        return;
    }
    switch (tweenType) {
        case TweenType::Move:
            if (rect != nullptr) {
                // The start is written before any delay, so the target waits in its start pose;
                // Tweener reads it back as its own start once the delay is over.
                rect->anchoredPosition = engine::Vector2{start.x, start.y};
                tweenObject = Tweener::Move(*rect, engine::Vector2{end.x, end.y}, std::move(options));
            }
            break;
        case TweenType::Scale:
            // The tween's target starts from `from`: setting the scale of the controller's own object instead
            // would shrink whatever the controller sits on whenever it animates another object.
            if (rect != nullptr) {
                rect->localScale = start;
                tweenObject = Tweener::Scale(*rect, end, std::move(options));
            }
            break;
        case TweenType::Fade: {
            engine::CanvasGroup* group{target->GetComponent<engine::CanvasGroup>()};
            if (group == nullptr) {
                group = target->AddComponent<engine::CanvasGroup>();
            }
            if (group != nullptr) {
                group->alpha = start.x;
                tweenObject = Tweener::Alpha(*group, end.x, std::move(options));
            }
            break;
        }
        case TweenType::Size:
            if (rect != nullptr) {
                // `start` is not applied here: the rectangle resizes from whatever size it has
                // when the delay is over.
                tweenObject = Tweener::Size(*rect, engine::Vector2{end.x, end.y}, std::move(options));
            }
            break;
    }
}

void TweenController::OnShowComplete() {
    onShowCompleteCallback.Invoke();
    InvokeAction();
}

void TweenController::OnHideComplete() {
    onHideCompleteCallback.Invoke();
    InvokeAction();
}

void TweenController::InvokeAction() {
    if (action) {
        // Copied: the action may start the next tween of this controller, which replaces it.
        std::function<void()> run{action};
        run();
    }
}

/*
 * Plays a list of show tweens as one coroutine, started from OnEnable or by a call to PlayTween.
 * Before the first run the offsets of relative moves become fixed points; the coroutine then
 * starts the set-up tweens, pauses, and starts the play entries in order. It waits only for the
 * delays, not for a tween to complete.
 */
#include "ui/TweenDirector.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/RectTransform.h"
#include "ui/TweenController.h"

void TweenDirector::OnEnable() {
    if (Autoplay) {
        PlayTween();
    }
}

void TweenDirector::PlayTween() {
    // Done once per director, so a replay uses the same points instead of adding the offsets to
    // wherever the last run left the targets.
    if (!relativeAssigned_) {
        // The offsets are taken from where the targets stand before the sequence first moves them.
        relativeAssigned_ = true;
        AssignRelativeValues();
    }
    sequence_.Start(*this, Sequence());
}

void TweenDirector::SetUpTweens() {
    for (std::size_t i{0}; i < setupTweens.size(); ++i) {
        const TweenToPlay& entry{setupTweens[i]};
        TweenController* controller{entry.tweenController.get()};
        if (entry.RelativeMovement || controller == nullptr ||
            controller->GetTweenType() == TweenController::TweenType::Move) {
            continue;
        }
        // Each set-up entry animates the target of the play entry at the same position.
        engine::GameObject* target{i < tweensToPlay.size() ? tweensToPlay[i].target.get() : nullptr};
        // Scale and Fade take their start value inside this call. An entry without a partner
        // passes null, which makes the controller animate its own object.
        controller->OnShow(target, 0.0F, {});
    }
}

engine::Task TweenDirector::Sequence() {
    SetUpTweens();
    co_await engine::RealtimeSeconds(kSetUpPauseSeconds);
    for (std::size_t i{0}; i < tweensToPlay.size(); ++i) {
        // The delay counts from the start of the previous entry: delays of 0, 0.5 and 0 start the
        // tweens about 0.2, 0.7 and 0.7 s after the sequence begins.
        const float wait{tweensToPlay[i].delayBeforePlayingAfterPreviousPlayed};
        if (wait > 0.0F) {
            co_await engine::RealtimeSeconds(wait);
        }
        // Read again after the wait: the scene data may have changed meanwhile.
        if (i >= tweensToPlay.size()) {
            break;
        }
        const TweenToPlay& entry{tweensToPlay[i]};
        if (TweenController* controller = entry.tweenController.get()) {
            if (entry.RelativeMovement) {
                controller->OnShow(entry.target.get(), entry.RelativeFrom, entry.RelativeTo, 0.0F, {});
            } else {
                controller->OnShow(entry.target.get(), 0.0F, {});
            }
        }
    }
    // Fires once the last entry has been started, so that tween may still be running.
    OnEndTweenSequence.Invoke();
}

void TweenDirector::AssignRelativeValues() {
    auto assign = [](TweenToPlay& entry) {
        TweenController* controller{entry.tweenController.get()};
        engine::GameObject* target{entry.target.get()};
        if (!entry.RelativeMovement || controller == nullptr ||
            controller->GetTweenType() != TweenController::TweenType::Move || target == nullptr) {
            return false;
        }
        engine::RectTransform* rect{target->GetComponent<engine::RectTransform>()};
        if (rect == nullptr) {
            return false;
        }
        const engine::Vector3 position{rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0F};
        // With From (0, -200), To (0, 0) and a target at (30, 50), the move runs from (30, -150)
        // to (30, 50), ending where the target stood.
        entry.RelativeFrom = controller->From() + position;
        entry.RelativeTo = controller->To() + position;
        return true;
    };
    for (TweenToPlay& entry : setupTweens) {
        assign(entry);
    }
    for (TweenToPlay& entry : tweensToPlay) {
        if (assign(entry)) {
            engine::Log::Info("Assigned");
        }
    }
}

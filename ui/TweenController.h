#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/TaskHandle.h"
#include "engine/core/WeakRef.h"
#include "engine/render/Vector3.h"
#include "ui/AnimationCurve.h"
#include "ui/EaseType.h"

namespace engine {
class GameObject;
}  // namespace engine

// One tween with a show direction and a hide direction: what it animates (move, scale, fade or size), from and
// to which value when showing, the easing and length of each direction. Hiding swaps `from` and `to`, so a hide
// runs from the show's end value back to its start, in hideDuration. The target is any object; the controller's
// own when none is given. Main thread only.
class TweenController final : public engine::Behaviour {
public:
    enum class TweenType { Move = 0, Scale = 1, Fade = 2, Size = 3 };

    // Scene data.
    std::string tweenIdentifier;
    TweenType tweenType{TweenType::Scale};
    // Fade uses only x; Move and Size use x and y.
    engine::Vector3 from{0.0F, 0.0F, 0.0F};
    engine::Vector3 to{1.0F, 1.0F, 1.0F};
    EaseType onShowEaseType{EaseType::Linear};
    EaseType onHideEaseType{EaseType::Linear};
    AnimationCurve onShowCurve{AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F)};
    AnimationCurve onHideCurve{AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F)};
    engine::SceneEvent<> onShowCompleteCallback;
    engine::SceneEvent<> onHideCompleteCallback;
    float showDuration{0.4F};
    float hideDuration{0.125F};
    bool IgnoreTimeScale{false};

    // Run time: 0 while from/to are in show order, 1 once swapped for hiding.
    int direction{0};
    float duration{0.0F};
    float delay{0.0F};
    engine::WeakRef<engine::GameObject> targetObject;
    std::function<void()> action;
    engine::TaskHandle tweenObject;

    void OnShow(engine::GameObject* target, float delayTimer = 0.0F, std::function<void()> onDone = {});
    void OnHide(engine::GameObject* target, float delayTimer = 0.0F, std::function<void()> onDone = {});
    // As OnShow; a Move tween runs from `_from` to `_to` instead of from/to (other types ignore them).
    void OnShow(engine::GameObject* target, const engine::Vector3& _from, const engine::Vector3& _to,
                float delayTimer = 0.0F, std::function<void()> onDone = {});
    void SwapDirection();

    float GetShowDuration() const { return showDuration; }
    float GetHideDuration() const { return hideDuration; }
    TweenType GetTweenType() const { return tweenType; }
    const engine::Vector3& From() const { return from; }
    const engine::Vector3& To() const { return to; }
    const engine::TaskHandle& TweenObject() const { return tweenObject; }

    void SetTargetObject(engine::GameObject* target);
    void SetDelayTimer(float delayTimer) { delay = delayTimer; }
    void SetAction(std::function<void()> onDone) { action = std::move(onDone); }
    // `duration` from the current direction.
    void SetDuration() { duration = direction == 0 ? showDuration : hideDuration; }

    void OnShowComplete();
    void OnHideComplete();
    void InvokeAction();

private:
    // Turns the tween round when it stands in direction `leaving` (1, hiding, before a show; 0 before a hide) and
    // takes the target, delay, completion and duration of the run.
    void Prepare(int leaving, engine::GameObject* target, float delayTimer, std::function<void()> onDone);
    void Execute(const engine::Vector3& start, const engine::Vector3& end);
};

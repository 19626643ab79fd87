#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Animator.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/RectTransform.h"
#include "engine/render/Vector2.h"
#include "engine/render/Vector3.h"
#include "ui/AnimationCurve.h"

// An animated panel: it plays its appear transitions whenever its object becomes enabled, and when asked to hide
// through its own SetActive(false) it plays its disappear transitions and only then disables the object. A hide
// asked for while the panel is still appearing wins: the appearance turns round where it is and the panel goes, so
// a dialog closed the moment it opens never stays up. Code that wants the animation calls SetActive here instead of
// on the object. The pose it animates from and to (the
// anchored position, the size and the scale) is the one the panel had when it woke. Lives on the panel's object;
// main thread only.
class UIObject final : public engine::Behaviour {
public:
    enum class Transition {
        FADE = 0,
        APPEARFROMLEFT = 1,
        APPEARFROMRIGHT = 2,
        APPEARFROMTOP = 3,
        APPEARFROMBOTTOM = 4,
        SCALEFROMBIG = 5,
        SCALEFROMSMALL = 6,
        CUSTOM = 7,
    };

    static constexpr std::string_view CUSTOM_ENABLETRANSITION_ANIMKEY{"EnableTransition"};
    static constexpr std::string_view CUSTOM_DISABLETRANSITION_ANIMKEY{"DisableTransition"};

    // Scene data.
    float onEnableTransitionDuration{0.0F};
    std::vector<Transition> onEnableTransition;
    float onDisableTransitionDuration{0.0F};
    std::vector<Transition> onDisableTransition;
    // Easing from progress to value; the value is clamped to 0..1 where it places or sizes, not for FADE.
    AnimationCurve transitionAnimCurve{AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F)};
    engine::SceneEvent<> functionToCallOnEnableTransitionFinish;
    engine::SceneEvent<> functionToCallOnDisableTransitionFinish;

    // The next enabling was asked for through SetActive(true): the enable hook leaves the transition to it.
    bool activatedThroughOwnFunction{false};
    // A transition started by SetActive runs.
    bool isTransitioning{false};
    bool hasStartedPlayingCustomAnim{false};
    bool delayEnableStarted{false};

    // Shows (appear transitions) or hides (disappear transitions, then the object is disabled).
    void SetActive(bool active);
    // Shows the panel `duration` seconds from now, unless a delayed show is pending already. Works on a hidden
    // panel: the wait runs on the UI task host.
    void DelayEnable(float duration);
    void SetActiveToTrue();
    // Disables the object at once, without a transition.
    void DisableObject();

    const engine::Vector3& recordedPosition() const { return recordedPosition_; }
    const engine::Vector2& recordedSize() const { return recordedSize_; }
    float recordedScale() const { return recordedScale_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // `from` is the progress a disappearance starts at (1 unless it turns an appearance round).
    void StartTransition(bool toAppear, float from = 1.0F);
    engine::Task TransitionTask(bool toAppear, float from);
    static engine::Task DelayEnableTask(engine::WeakRef<UIObject> self, float duration);
    void Apply(const std::vector<Transition>& entries, float t, bool toAppear);
    void ApplyFinal(const std::vector<Transition>& entries, bool toAppear);
    void SetOpacity(float alpha);
    bool CustomEnableFirst() const;

    engine::WeakRef<engine::RectTransform> rect_;
    engine::WeakRef<engine::Animator> animator_;
    engine::WeakRef<engine::CanvasGroup> group_;
    engine::Vector3 recordedPosition_{};
    engine::Vector2 recordedSize_{};
    float recordedScale_{1.0F};
    engine::TaskSlot transition_;
    // Counts the transitions started, so that one that was replaced does not clear the flag of its successor.
    unsigned transitionSerial_{0};
    // The running transition is an appearance, and its progress (0 hidden, 1 shown).
    bool appearing_{false};
    float progress_{0.0F};
};

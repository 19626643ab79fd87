/*
 * Plays a panel's appear and disappear transitions as a task that runs frame by frame. SetActive,
 * or OnEnable when the object was enabled from outside, calls StartTransition, which replaces a
 * running task with a new TransitionTask. The task moves a progress value between 0 and 1, lets
 * Apply pose the panel for it, then calls ApplyFinal and fires the finish event; the event of a
 * disappearance calls DisableObject. Awake has to run first, since it records the pose that slides
 * and scales are measured from.
 */
#include "ui/UIObject.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gui/Animator.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/RectTransform.h"
#include "ui/UITaskHost.h"

namespace {

// Progress within this much of its end snaps onto it, so that a transition never ends on a visible remainder.
constexpr float kSnap{0.05F};

float Lerp(float a, float b, float c) { return a + (b - a) * std::clamp(c, 0.0F, 1.0F); }

}  // namespace

void UIObject::Awake() {
    // A panel whose parts are missing still shows and hides; it only animates what it has.
    try {
        rect_ = GetComponent<engine::RectTransform>();
        animator_ = GetComponent<engine::Animator>();
        if (animator_ && CustomEnableFirst()) {
            animator_->SetEnabled(false);
        }
        if (rect_) {
            recordedPosition_ = rect_->anchoredPosition3D();
            recordedSize_ = rect_->sizeDelta;
            recordedScale_ = rect_->localScale.x;
        }
        // With no entries there is nothing to animate, so a duration left in the scene data must
        // not delay the finish event.
        if (onEnableTransition.empty()) {
            onEnableTransitionDuration = 0.0F;
        }
        if (onDisableTransition.empty()) {
            onDisableTransitionDuration = 0.0F;
        }
        // This listener is what disables the object at the end of a disappearance; TransitionTask
        // itself only fires the event.
        functionToCallOnDisableTransitionFinish.AddListener(engine::Bind(this, &UIObject::DisableObject));
    } catch (...) {
    }
    activatedThroughOwnFunction = false;
}

void UIObject::OnEnable() {
    // When SetActive did the enabling it starts the transition itself. The mark counts for one
    // enabling, so it is cleared below in either case.
    if (!activatedThroughOwnFunction) {
        try {
            hasStartedPlayingCustomAnim = false;
            StartTransition(true);
        } catch (...) {
        }
    }
    activatedThroughOwnFunction = false;
}

void UIObject::OnDisable() {
    // Disabling the object directly ends the running transition (its task ends with the object). The flag of a
    // transition started by SetActive goes with it: otherwise a panel disabled mid-transition and shown again by
    // its object (the pop-up dialog does this to refresh its layout) would ignore every SetActive(false) after.
    isTransitioning = false;
}

bool UIObject::CustomEnableFirst() const {
    return !onEnableTransition.empty() && onEnableTransition.front() == Transition::CUSTOM;
}

void UIObject::SetActive(bool active) {
    engine::GameObject& object{gameObject()};
    if (active) {
        if (object.activeInHierarchy()) {
            return;
        }
        const bool wasTransitioning{isTransitioning};
        // Set before the object is enabled, because OnEnable reads it during that call and must
        // leave the start to the code below, which also sets isTransitioning.
        activatedThroughOwnFunction = true;
        object.SetActive(true);
        if (!isActiveAndEnabled()) {
            // A parent is still hidden (or this component is off): the enabling that finally shows the panel
            // starts its own appear transition.
            activatedThroughOwnFunction = false;
            return;
        }
        if (wasTransitioning) {
            return;
        }
        isTransitioning = true;
        hasStartedPlayingCustomAnim = false;
        StartTransition(true);
        return;
    }
    if (!object.activeInHierarchy()) {
        return;
    }
    if (isTransitioning) {
        // A disappearance runs already. An appearance of SetActive's own is turned round from where it is: the
        // request to hide is the newer one, and ignoring it would leave the panel up for good.
        if (appearing_ && transition_.IsRunning()) {
            // Example: hidden at progress 0.4 with a disappear duration of 0.5 s, the panel starts
            // from 0.4 and is gone after about 0.2 s.
            hasStartedPlayingCustomAnim = false;
            StartTransition(false, progress_);
        }
        return;
    }
    if (!isActiveAndEnabled()) {
        // Not awake yet (a scene still being built) or switched off: there is nothing to play the disappear
        // transition, so the panel goes at once.
        DisableObject();
        return;
    }
    isTransitioning = true;
    hasStartedPlayingCustomAnim = false;
    StartTransition(false);
}

// The flag holds until SetActiveToTrue clears it, so a second call during the wait is dropped
// together with its duration. Hiding the panel meanwhile does not cancel the show.
void UIObject::DelayEnable(float duration) {
    if (delayEnableStarted) {
        return;
    }
    delayEnableStarted = true;
    UITaskHost::Run(DelayEnableTask(this, duration));
}

// Static and given a weak reference: the panel may be destroyed during the wait, and the task then
// ends without touching it.
engine::Task UIObject::DelayEnableTask(engine::WeakRef<UIObject> self, float duration) {
    co_await engine::Seconds(duration);
    if (UIObject* panel = self.get()) {
        panel->SetActiveToTrue();
    }
}

void UIObject::SetActiveToTrue() {
    delayEnableStarted = false;
    SetActive(true);
}

void UIObject::DisableObject() { gameObject().SetActive(false); }

// Stops the old task first, so two never pose the panel at once. The serial goes up before the
// start because the new task copies it when it begins. An appearance ignores `from` and begins at
// 0.
void UIObject::StartTransition(bool toAppear, float from) {
    if (!isActiveAndEnabled()) {
        return;
    }
    transition_.Stop();
    ++transitionSerial_;
    appearing_ = toAppear;
    progress_ = toAppear ? 0.0F : from;
    transition_.Start(*this, TransitionTask(toAppear, std::clamp(from, 0.0F, 1.0F)));
}

engine::Task UIObject::TransitionTask(bool toAppear, float from) {
    const unsigned serial{transitionSerial_};
    if (animator_) {
        animator_->SetEnabled(true);
    }
    // The list is held by reference, so a change to it shows on the next frame; the duration is
    // copied and stays fixed for this run.
    const std::vector<Transition>& entries{toAppear ? onEnableTransition : onDisableTransition};
    const float duration{toAppear ? onEnableTransitionDuration : onDisableTransitionDuration};
    // A duration of 0 makes the step infinite: the transition ends after one frame.
    auto step = [duration] {
        // A frame adds its share of the duration: 0.02 s of a 0.5 s transition is a step of 0.04.
        return duration > 0.0F ? engine::Time::deltaTime() / duration : std::numeric_limits<float>::infinity();
    };
    if (toAppear) {
        float t{0.0F};
        // With a step of 0.25 the poses are 0, 0.25, 0.5 and 0.75; the next step reaches 1 and
        // leaves the loop, and ApplyFinal sets the end. A value such as 0.97 is drawn as 1
        // instead.
        while (t < 1.0F) {
            if (1.0F - t <= kSnap) {
                t = 1.0F;
            }
            progress_ = t;
            Apply(entries, t, true);
            co_await engine::NextFrame();
            t += step();
        }
    } else {
        // The first pose is drawn before the loop, since `from` can be 0 when an appearance is
        // turned round on its first frame, and the loop is then skipped.
        float t{from};
        progress_ = t;
        Apply(entries, t, false);
        co_await engine::NextFrame();
        t -= step();
        while (t > 0.0F) {
            if (t <= kSnap) {
                t = 0.0F;
            }
            progress_ = t;
            Apply(entries, t, false);
            co_await engine::NextFrame();
            t -= step();
        }
    }
    ApplyFinal(entries, toAppear);
    if (toAppear) {
        functionToCallOnEnableTransitionFinish.Invoke();
    } else {
        functionToCallOnDisableTransitionFinish.Invoke();
    }
    if (serial == transitionSerial_) {
        isTransitioning = false;
    }
    // Off again, as Awake left it, so the animator does not act on the panel between transitions.
    if (animator_ && CustomEnableFirst()) {
        animator_->SetEnabled(false);
    }
}

void UIObject::SetOpacity(float alpha) {
    if (!group_) {
        group_ = GetComponent<engine::CanvasGroup>();
        if (!group_) {
            group_ = gameObject().AddComponent<engine::CanvasGroup>();
        }
    }
    if (group_) {
        group_->alpha = alpha;
    }
}

// Showing and hiding share these formulas, so with t falling a panel leaves on the side it came
// from. Slides cover the panel's own recorded size: with x0 = 0, w = 400 and c = 0.25,
// APPEARFROMLEFT puts x at -300.
void UIObject::Apply(const std::vector<Transition>& entries, float t, bool toAppear) {
    const float c{transitionAnimCurve.Evaluate(t)};
    engine::RectTransform* rect{rect_.get()};
    const float x0{recordedPosition_.x};
    const float y0{recordedPosition_.y};
    const float w{recordedSize_.x};
    const float h{recordedSize_.y};
    const float s0{recordedScale_};
    for (Transition entry : entries) {
        switch (entry) {
            case Transition::FADE: {
                float opacity{c};
                // TransitionTask snaps t, but the curve may bring the value close to its end
                // earlier, so the value is snapped here too.
                if (toAppear && 1.0F - opacity <= kSnap) {
                    opacity = 1.0F;
                } else if (!toAppear && opacity <= kSnap) {
                    opacity = 0.0F;
                }
                SetOpacity(opacity);
                break;
            }
            case Transition::APPEARFROMLEFT:
                if (rect != nullptr) {
                    rect->anchoredPosition.x = Lerp(x0 - w, x0, c);
                }
                break;
            case Transition::APPEARFROMRIGHT:
                if (rect != nullptr) {
                    rect->anchoredPosition.x = Lerp(x0 + w, x0, c);
                }
                break;
            case Transition::APPEARFROMTOP:
                if (rect != nullptr) {
                    rect->anchoredPosition.y = Lerp(y0 + h, y0, c);
                }
                break;
            case Transition::APPEARFROMBOTTOM:
                if (rect != nullptr) {
                    rect->anchoredPosition.y = Lerp(y0 - h, y0, c);
                }
                break;
            case Transition::SCALEFROMBIG:
                if (rect != nullptr) {
                    const float s{Lerp(2.0F * s0, s0, c)};
                    rect->localScale = engine::Vector3{s, s, s};
                }
                break;
            case Transition::SCALEFROMSMALL:
                if (rect != nullptr) {
                    const float s{Lerp(0.0F, s0, c)};
                    rect->localScale = engine::Vector3{s, s, s};
                }
                break;
            case Transition::CUSTOM:
                // Apply runs on each frame but the clip must start once; the flag is cleared
                // before each new transition.
                if (!hasStartedPlayingCustomAnim && animator_) {
                    hasStartedPlayingCustomAnim = true;
                    animator_->Play(toAppear ? CUSTOM_ENABLETRANSITION_ANIMKEY : CUSTOM_DISABLETRANSITION_ANIMKEY);
                }
                break;
        }
    }
}

// Sets the exact end pose without the curve, so a curve that does not end on 0 or 1, or a last
// step that jumped past the end, still leaves the panel in place.
void UIObject::ApplyFinal(const std::vector<Transition>& entries, bool toAppear) {
    engine::RectTransform* rect{rect_.get()};
    const float x0{recordedPosition_.x};
    const float y0{recordedPosition_.y};
    const float s0{recordedScale_};
    for (Transition entry : entries) {
        switch (entry) {
            case Transition::FADE:
                SetOpacity(toAppear ? 1.0F : 0.0F);
                break;
            case Transition::APPEARFROMLEFT:
                if (rect != nullptr) {
                    rect->anchoredPosition.x = toAppear ? x0 : x0 - recordedSize_.x;
                }
                break;
            case Transition::APPEARFROMRIGHT:
                if (rect != nullptr) {
                    rect->anchoredPosition.x = toAppear ? x0 : x0 + recordedSize_.x;
                }
                break;
            case Transition::APPEARFROMTOP:
                if (rect != nullptr) {
                    rect->anchoredPosition.y = toAppear ? y0 : y0 + recordedSize_.y;
                }
                break;
            case Transition::APPEARFROMBOTTOM:
                if (rect != nullptr) {
                    rect->anchoredPosition.y = toAppear ? y0 : y0 - recordedSize_.y;
                }
                break;
            case Transition::SCALEFROMBIG:
                if (rect != nullptr) {
                    const float s{toAppear ? s0 : 2.0F * s0};
                    rect->localScale = engine::Vector3{s, s, s};
                }
                break;
            case Transition::SCALEFROMSMALL:
                if (rect != nullptr) {
                    const float s{toAppear ? s0 : 0.0F};
                    rect->localScale = engine::Vector3{s, s, s};
                }
                break;
            case Transition::CUSTOM:
                break;
        }
    }
}

/*
 * Tracks whether a control is pressed and turns its state into a tint on the target graphic. The
 * pointer handlers only flip the flag; LateUpdate compares the wanted tint with the last one and
 * fades between them.
 */
#include "engine/gui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::Awake() {
    UIBehaviour::Awake();
    if (!targetGraphic) {
        targetGraphic = gameObject().GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    // A control shown again starts in its settled state, without a fade.
    toTint_ = TargetTint();
    fromTint_ = toTint_;
    fadeProgress_ = 1.0F;
    if (Graphic * graphic{targetGraphic.get()}) {
        graphic->SetStateTint(transition == Transition::ColorTint ? toTint_ : Color::white);
    }
}

// A release may not arrive while disabled, so the press is dropped here.
void Selectable::OnDisable() { pressed_ = false; }

void Selectable::OnPointerDown(PointerEventData& eventData) {
    (void)eventData;
    if (IsActive() && IsInteractable()) {
        pressed_ = true;
    }
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    (void)eventData;
    // Unconditional, so a control disabled while held still lets go.
    pressed_ = false;
}

Color Selectable::TargetTint() const {
    // Disabled takes precedence over pressed.
    const Color base{!IsInteractable() ? colors.disabledColor : (pressed_ ? colors.pressedColor : colors.normalColor)};
    return base * colors.colorMultiplier;
}

void Selectable::LateUpdate() {
    Graphic* graphic{targetGraphic.get()};
    if (graphic == nullptr) {
        return;
    }
    if (transition != Transition::ColorTint) {
        graphic->SetStateTint(Color::white);
        return;
    }
    const Color target{TargetTint()};
    if (target != toTint_) {
        // Starting from the tint now shown avoids a jump when the state changes in mid-fade.
        fromTint_ = graphic->stateTint();
        toTint_ = target;
        fadeProgress_ = 0.0F;
    }
    if (fadeProgress_ < 1.0F) {
        // A duration of 0.1 with frames of 0.02 takes about five frames; zero finishes at once
        // without dividing.
        fadeProgress_ =
            colors.fadeDuration <= 0.0F ? 1.0F : fadeProgress_ + Time::unscaledDeltaTime() / colors.fadeDuration;
    }
    graphic->SetStateTint(Color::Lerp(fromTint_, toTint_, fadeProgress_));
}

}  // namespace engine

/*
 * Turns a pointer click into onClick, with Press as the gate.
 */
#include "engine/gui/Button.h"

namespace engine {

void Button::Press() {
    if (IsActive() && IsInteractable()) {
        onClick.Invoke();
    }
}

void Button::OnPointerClick(PointerEventData& eventData) {
    (void)eventData;
    Press();
}

}  // namespace engine

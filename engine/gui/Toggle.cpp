/*
 * Keeps a toggle's state, its group's rule and its check mark in step. Changes of the state go
 * through Set, which consults the group, then updates the mark, then tells listeners.
 */
#include "engine/gui/Toggle.h"

#include "engine/gui/ToggleGroup.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving the old group first keeps the toggle from being counted in two groups.
    if (ToggleGroup * old{group_.get()}) {
        old->UnregisterToggle(*this);
    }
    group_ = group;
    if (group != nullptr && IsActive()) {
        group->RegisterToggle(*this);
        if (isOn_) {
            group->NotifyToggleOn(*this);
        }
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup * g{group_.get()}) {
        g->RegisterToggle(*this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup * g{group_.get()}) {
        g->UnregisterToggle(*this);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup * g{group_.get()}) {
        g->UnregisterToggle(*this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) {
        return;
    }
    // Stored before the group is asked, so AnyTogglesOn already sees the new value. Turning off
    // the only toggle on finds none on and is reverted; listeners then still receive true.
    isOn_ = value;
    if (ToggleGroup * g{group_.get()}; g != nullptr && g->isActiveAndEnabled() && IsActive()) {
        // The last toggle on stays on unless the group allows none.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    if (notify) {
        onValueChanged.Invoke(isOn_);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic * mark{graphic.get()}) {
        mark->SetRendererAlpha(isOn_ ? 1.0F : 0.0F);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    (void)eventData;
    if (IsActive() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

}  // namespace engine

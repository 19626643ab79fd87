/*
 * Holds weak references to toggles and enforces the exclusive choice among them. Toggle::Set calls
 * NotifyToggleOn, which calls back into Set on the others; that recursion ends because a toggle
 * already off returns at once.
 */
#include "engine/gui/ToggleGroup.h"

#include <algorithm>

#include "engine/gui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Dead references are dropped here, and a toggle already listed is not added twice, so
    // registering again is harmless.
    std::erase_if(toggles_, [](const WeakRef<Toggle>& t) { return !t; });
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](const WeakRef<Toggle>& t) { return t.get() == &toggle; })) {
        toggles_.emplace_back(&toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const WeakRef<Toggle>& t) { return !t || t.get() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const WeakRef<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const WeakRef<Toggle>& t : toggles_) {
        if (t && t->isOn()) {
            on.push_back(t.get());
        }
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const WeakRef<Toggle>& t : toggles_) {
        if (t && t->isOn()) {
            return t.get();
        }
    }
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // A copy: turning a toggle off may run listeners that change the group.
    const std::vector<WeakRef<Toggle>> others{toggles_};
    for (const WeakRef<Toggle>& t : others) {
        // Checked on each step, because a listener run earlier in the loop may have destroyed a
        // later toggle.
        if (!t || t.get() == &toggle) {
            continue;
        }
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool oldAllowSwitchOff{allowSwitchOff};
    // Without this, the last toggle to go off would find no other on and turn itself back on.
    allowSwitchOff = true;
    const std::vector<WeakRef<Toggle>> all{toggles_};
    for (const WeakRef<Toggle>& t : all) {
        if (!t) {
            continue;
        }
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = oldAllowSwitchOff;
}

void ToggleGroup::EnsureValidState() {
    // Clearing dead references first guarantees that front() below is a live toggle.
    std::erase_if(toggles_, [](const WeakRef<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
        // SetIsOn reaches the group only while both are active, so the others are turned off
        // explicitly here.
        NotifyToggleOn(*toggles_.front());
    }
}

}  // namespace engine

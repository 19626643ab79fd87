#pragma once

#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/gui/UIBehaviour.h"

namespace engine {

class Toggle;

// Makes its toggles exclusive: at most one is on, and unless allowSwitchOff
// exactly one once any is.
class ToggleGroup final : public UIBehaviour {
public:
    bool allowSwitchOff{false};

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // The first toggle that is on, or nullptr.
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Turns the others off; called when `toggle` was turned on.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    // With switch-off not allowed and none on, turns the first on.
    void EnsureValidState();

protected:
    void OnEnable() override { EnsureValidState(); }

private:
    std::vector<WeakRef<Toggle>> toggles_;
};

}  // namespace engine

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"

// Keeps a button from being pressed twice in quick succession: it does not react for onEnabledDuration after it
// is shown, nor for disabledDuration after a press. Lives on the button's object.
class ButtonCooldown final : public engine::Behaviour {
public:
    float disabledDuration{0.5F};
    // Set to half of disabledDuration when the button is first shown.
    float onEnabledDuration{0.0F};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnClick();
    void Cooldown(float seconds);
    engine::Task CooldownTask(float seconds);

    engine::WeakRef<engine::Button> button_;
    engine::EventToken clickToken_{};
    engine::TaskSlot cooldown_;
};

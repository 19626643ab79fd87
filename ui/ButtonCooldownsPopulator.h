#pragma once

#include "engine/core/Behaviour.h"

// On its first frame gives every button below it (hidden ones too) a press cooldown, unless it has one.
class ButtonCooldownsPopulator final : public engine::Behaviour {
protected:
    void Start() override;
};

#pragma once

#include "engine/core/Behaviour.h"

// Locks the screen to the two landscape orientations when it is created: landscape-right first, then automatic
// rotation between landscape-left and landscape-right, never portrait. Main thread only.
class LandScapeLock final : public engine::Behaviour {
protected:
    void Awake() override;
};

#pragma once

// Shows the controls of its object's opacity group only while a headband is fully connected (connection state
// 4), or only while none is with `reverseCondition`. Hidden means transparent and not interactable. Main thread
// only.

#include "engine/core/Behaviour.h"

class EnableOnlyOnKelvaraConnected final : public engine::Behaviour {
public:
    // Scene data.
    bool reverseCondition{false};

protected:
    void Update() override;
};

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Vector3.h"

// Turns its object steadily: rotationEuler degrees per second about x, y and z.
class RotatingObject final : public engine::Behaviour {
public:
    engine::Vector3 rotationEuler{0.0F, 0.0F, 0.0F};

protected:
    void Update() override;
};

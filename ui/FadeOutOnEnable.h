#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"

// A notice that fades out over `duration` seconds each time it is shown, then hides its object.
class FadeOutOnEnable final : public engine::Behaviour {
public:
    float duration{0.5F};

protected:
    void OnEnable() override;

private:
    engine::Task FadeTask();
};

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"

// A busy indicator on a radial image: the filled arc grows clockwise from minFillAmount to maxFillAmount, rests,
// shrinks back counter-clockwise, rests, and so on, its start turning a quarter further each time.
class FillingObject final : public engine::Behaviour {
public:
    static constexpr float kFillSeconds{0.4F};
    static constexpr float kRestSeconds{0.6F};

    float minFillAmount{0.25F};
    float maxFillAmount{0.8F};

protected:
    void OnEnable() override;

private:
    engine::Task FillLoop();

    engine::TaskSlot loop_;
};

#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Text.h"

// Shows a slider's value with two decimals and passes the value on.
class SliderText final : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> text;
    engine::SceneEvent<float> onValueUpdate;

    void onSliderUpdate(const engine::Slider& slider);
};

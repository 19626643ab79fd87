/*
 * Writes the slider's value to the label, 0.5 as 0.50, then passes on the unrounded value.
 */
#include "ui/SliderText.h"

#include "runtime/Format.h"

void SliderText::onSliderUpdate(const engine::Slider& slider) {
    const float value{slider.value()};
    if (engine::Text* label = text.get()) {
        label->SetText(runtime::Format("{0:0.00}", value));
    }
    onValueUpdate.Invoke(value);
}

#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"

// A text and a sub-text that switch between two versions each (a "show more" / "show less" label, say).
class GenericTextSwap final : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> textBox;
    std::string text1;
    std::string text2;
    engine::WeakRef<engine::Text> subTextBox;
    std::string subText1;
    std::string subText2;

    void swapText();
    void resetText();
    bool swapped() const { return swapped_; }

private:
    void Set(const std::string& text, const std::string& subText);

    bool swapped_{false};
};

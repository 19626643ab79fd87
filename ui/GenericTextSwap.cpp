/*
 * Writes one of two text pairs into the boxes that still exist and remembers which pair is
 * showing; the first swap shows the second pair.
 */
#include "ui/GenericTextSwap.h"

void GenericTextSwap::Set(const std::string& text, const std::string& subText) {
    if (engine::Text* box = textBox.get()) {
        box->SetText(text);
    }
    if (engine::Text* box = subTextBox.get()) {
        box->SetText(subText);
    }
}

void GenericTextSwap::swapText() {
    if (swapped_) {
        Set(text1, subText1);
    } else {
        Set(text2, subText2);
    }
    swapped_ = !swapped_;
}

void GenericTextSwap::resetText() {
    Set(text1, subText1);
    swapped_ = false;
}

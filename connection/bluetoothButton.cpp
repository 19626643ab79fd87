#include "connection/bluetoothButton.h"

#include "runtime/Strings.h"

void bluetoothButton::UpdateText(const std::string& address) {
    engine::Text* text{deviceID.get()};
    if (text == nullptr) {
        return;
    }
    // An address shorter than the label is shown whole.
    const std::size_t length{runtime::Utf16Length(address)};
    text->SetText(length <= kShownCharacters ? address : runtime::Substring(address, length - kShownCharacters));
}

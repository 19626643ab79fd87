#pragma once

// A small label of a Bluetooth device: the last 8 characters of its address (the whole address when shorter).
// The other fields are scene data for its look. Main thread only.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Text.h"

class bluetoothButton final : public engine::Behaviour {
public:
    static constexpr std::size_t kShownCharacters{8};

    // Scene data.
    engine::WeakRef<engine::Text> deviceID;
    engine::WeakRef<engine::Text> connectionStatus;
    engine::WeakRef<engine::Text> actualID;
    engine::WeakRef<engine::Button> crossButton;
    engine::WeakRef<engine::Button> thisButton;

    void UpdateText(const std::string& address);
};

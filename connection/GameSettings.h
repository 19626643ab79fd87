#pragma once

#include "connection/AudioSettings.h"

// The language enumeration belongs to the text tables; the player data only stores its number.
enum class Language;

// The settings part of the player data.
struct GameSettings {
    Language currentLanguage{static_cast<Language>(1)};  // EN
    AudioSettings audioSettings;
};

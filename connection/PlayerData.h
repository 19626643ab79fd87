#pragma once

// The small player-data record kept in the password-protected archive: the game settings and the version of
// the save format. Stored as JSON text with the keys in this order and no white space:
// {"gameSettings":{"currentLanguage":1,"audioSettings":{"sfxVolume":1.0,"bgmVolume":1.0,"isMuted":false}},
//  "version":"0.1"}

#include <string>
#include <string_view>

#include "connection/GameSettings.h"
#include "runtime/Result.h"

struct PlayerData {
    GameSettings gameSettings;
    std::string version;

    std::string ToJson() const;
    // A new record from the text; keys that are missing keep their defaults, keys of the wrong type are errors.
    static runtime::Result<PlayerData> FromJson(std::string_view json);
};

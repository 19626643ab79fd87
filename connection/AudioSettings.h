#pragma once

// The audio part of the player data.
struct AudioSettings {
    float sfxVolume{1.0f};
    float bgmVolume{1.0f};
    bool isMuted{false};
};

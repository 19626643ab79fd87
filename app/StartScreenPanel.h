#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// The start screen of the "Splash" scene: its button goes to the main scene, and the back key asks whether to
// quit. Main thread only.
class StartScreenPanel final : public engine::Behaviour {
public:
    static constexpr const char* MainSceneName{"main"};
    static constexpr const char* PhoneSceneSuffix{"_mobile"};
    static constexpr const char* QuitMessageKey{"Popup_Quit"};

    // "main" on tablets; on phones "main" followed by "_mobile". Replaces the loaded scenes (single mode); the
    // persistent systems stay. Bound to the start button in the scene data.
    void GoToMainScene();
    // The main scene for this device.
    static std::string MainScene();

protected:
    void Update() override;
};

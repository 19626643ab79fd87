#pragma once

#include "engine/automation/AutomationDriver.h"

// The driver's direct jump between scenes: `scene.open` with `name` replaces the loaded scenes by the named one
// (the persistent systems stay) and answers once it is loaded, with `scene`. Meant for developers and tests that
// want one screen without the journey to it. Registered by the first scene's builder. Main thread only.
class SceneCommands {
public:
    static constexpr const char* OpenCommand{"scene.open"};
    // Loading a scene takes a few frames; one that is not there after this long is reported.
    static constexpr double kLoadTimeoutSeconds{5.0};

    static void Register(engine::AutomationDriver& driver);
};

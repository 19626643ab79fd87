#pragma once

#include "engine/core/Scene.h"

// The scene the app starts with. It places every persistent system: the application manager (frame settings,
// build variant), and under the persistent systems parent the text handler, the palette, the headband systems
// (held back until the runtime permissions have been asked for), the saved devices, the permissions, and an
// overlay canvas with the pop-up dialog and the debug text; then the landscape lock, and the scene loader with its
// loading overlay, which loads "Splash" on its first frame. Loading this scene again never doubles a system: the new
// ones give way to the running ones.
class FirstScene {
public:
    static constexpr const char* Name{"first"};
    // Drawn above every screen: the loading overlay, then the dialog, then the debug text.
    static constexpr int LoadingOverlayOrder{100};
    static constexpr int DialogOrder{200};
    static constexpr int DebugTextOrder{300};

    static void Build(engine::Scene& scene);
    // Everything but the scene loader: the systems a scene opened directly (a developer's jump) runs with.
    static void BuildSystems(engine::Scene& scene);
};

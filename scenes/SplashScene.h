#pragma once

#include "engine/core/Scene.h"

// The start screen, loaded by the first scene's loader: the app's picture and name, the button that goes to
// the main scene, the version text, and the quit question on the back key.
class SplashScene {
public:
    static constexpr const char* Name{"Splash"};
    static constexpr const char* LogoPicture{"pictures/app/logo.svg"};

    static void Build(engine::Scene& scene);
};

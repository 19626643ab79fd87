#pragma once

#include "engine/core/Scene.h"

// The "LoadingScreen" scene: a bar and a percentage while the scene asked for loads in the background.
class LoadingScreenScene {
public:
    static constexpr const char* Name{"LoadingScreen"};

    static void Build(engine::Scene& scene);
};

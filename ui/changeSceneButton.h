#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// A button action of the scene data that switches to another scene in single mode.
class changeSceneButton final : public engine::Behaviour {
public:
    void changeScene(const std::string& sceneName);
};

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneManager.h"

// The scenes of the app. Each scene has a builder that creates its objects; RegisterAllScenes gives every
// builder to the current engine. A new screen adds its line to the table in SceneRegistry.cpp.
void RegisterAllScenes();

class SceneRegistry {
public:
    struct Entry {
        const char* name;
        engine::SceneManager::Builder builder;
    };

    // Every scene, in the order of the table.
    static const std::vector<Entry>& Scenes();
    static std::vector<std::string> Names();
    static bool Has(std::string_view name);

    // The scene the app starts with when the command line names none.
    static std::string StartScene();
};

#pragma once

#include <string>

// The scenes of the app. Each scene has a builder that creates its objects;
// RegisterAllScenes gives every builder to the current engine, one line per
// scene (a new screen adds its line there).
void RegisterAllScenes();

class SceneRegistry {
public:
    // The scene the app starts with when the command line names none.
    static std::string StartScene();
};

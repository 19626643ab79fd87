#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {

// A scene load or unload that completes over frames. A load's progress runs 0 -> 0.9 while the scene is
// prepared (at least one frame), waits at 0.9 while allowSceneActivation is false, and reaches 1 (isDone) when the
// scene has been built and its objects have woken. `completed` is raised once, when it is done. A request for an
// unknown scene is done at once and failed(). Shared between the scene system and whoever asked.
class AsyncOperation {
public:
    explicit AsyncOperation(std::string sceneName) : sceneName_{std::move(sceneName)} {}

    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return sceneName_; }

    // Set to false to hold the activation of a load at progress 0.9; true lets it finish.
    bool allowSceneActivation{true};
    // Kept for the callers that set it; loads run in request order whatever their priority.
    int priority{0};
    Event<AsyncOperation&> completed;

private:
    friend class SceneSystem;
    std::string sceneName_;
    float progress_{0.0f};
    bool done_{false};
    bool failed_{false};
};

}  // namespace engine

#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "ui/TweenedObject.h"

// Adds scenes to the first scene (additive loading) behind a loading overlay that stays up at least
// MIN_LOADING_DURATION seconds, and loads "Splash" on its first frame. Scenes are named after the members of
// SCENE. One load runs at a time: a request made while another runs waits for it and then runs as it would have
// alone. A plain singleton of the first scene. Main thread only.
class SceneLoader final : public engine::Behaviour {
public:
    enum class SCENE { None = 0, Splash = 1 };

    static constexpr double MIN_LOADING_DURATION{2.0};

    static SceneLoader* instance();
    // The scene name of a member ("Splash"); empty for None.
    static std::string_view SceneName(SCENE scene);

    // Scene data.
    engine::WeakRef<TweenedObject> loadingScreen;
    engine::Event<> e_OnLevelLoaded;

    bool IsLoading() const { return isLoading_; }
    SCENE CurrentActiveScene() const { return currentActiveScene_; }
    SCENE PreviousScene() const { return previousScene_; }
    // Requests waiting for the running load.
    int queuedRequests() const { return static_cast<int>(queue_.size()); }

    std::vector<std::shared_ptr<engine::AsyncOperation>> scenesLoading;
    std::vector<std::shared_ptr<engine::AsyncOperation>> scenesUnloading;

    // Loads `sceneToLoad` additively and unloads `sceneToUnload`, with the overlay shown or hidden.
    void LoadScene(SCENE sceneToLoad, SCENE sceneToUnload, bool withLoadingScreen);
    // With `useLoadingScreen` through the "LoadingScreen" scene (see LoadingScreenManager), else at once in single
    // mode.
    static void LoadScene(const std::string& sceneName, bool useLoadingScreen, const std::string& customText);
    void SetActiveScene(SCENE scene);
    static engine::Scene* GetScene(std::string_view name);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Request {
        SCENE sceneToLoad{SCENE::None};
        SCENE sceneToUnload{SCENE::None};
        bool withLoadingScreen{false};
    };

    engine::Task LoadQueue();
    engine::Task Load(Request request);
    void ShowOverlay(bool shown);
    bool OverlayActive() const;

    std::deque<Request> queue_;
    engine::TaskSlot loading_;
    bool isLoading_{false};
    SCENE currentActiveScene_{SCENE::None};
    SCENE previousScene_{SCENE::None};
};

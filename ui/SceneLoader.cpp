/*
 * Runs scene changes through a queue worked off by a single task. LoadScene with SCENE values
 * appends a request and starts that task if it is idle; the task then loads, unloads, waits out
 * the minimum duration, hides the overlay and only then updates the current scene and raises
 * e_OnLevelLoaded. The overload that takes a scene name bypasses the queue and this state
 * altogether.
 */
#include "ui/SceneLoader.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "ui/LoadingScreenManager.h"

namespace {
using Instance = engine::Singleton<SceneLoader>;

// An empty list and a null operation both count as done, so a request with None for a scene does
// not wait at that step.
bool AllDone(const std::vector<std::shared_ptr<engine::AsyncOperation>>& operations) {
    return std::all_of(operations.begin(), operations.end(),
                       [](const std::shared_ptr<engine::AsyncOperation>& op) { return !op || op->isDone(); });
}
}  // namespace

SceneLoader* SceneLoader::instance() { return Instance::instance(); }

std::string_view SceneLoader::SceneName(SCENE scene) {
    switch (scene) {
        case SCENE::Splash:
            return "Splash";
        case SCENE::None:
            break;
    }
    return {};
}

void SceneLoader::Start() {
    // Only the first loader registers itself and loads the splash scene; a later one stays idle.
    if (Instance::instance() != nullptr) {
        return;
    }
    Instance::Set(this);
    LoadScene(SCENE::Splash, SCENE::None, true);
    currentActiveScene_ = SCENE::Splash;
}

void SceneLoader::OnDestroy() { Instance::Release(this); }

void SceneLoader::LoadScene(SCENE sceneToLoad, SCENE sceneToUnload, bool withLoadingScreen) {
    queue_.push_back(Request{sceneToLoad, sceneToUnload, withLoadingScreen});
    // The request is queued before this check, so a running task finds it when its current load
    // ends.
    if (!loading_.IsRunning()) {
        loading_.Start(*this, LoadQueue());
    }
}

void SceneLoader::LoadScene(const std::string& sceneName, bool useLoadingScreen, const std::string& customText) {
    if (useLoadingScreen) {
        LoadingScreenManager::LoadScene(sceneName, customText);
    } else {
        engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Single);
    }
}

void SceneLoader::SetActiveScene(SCENE scene) {
    if (engine::Scene* loaded = GetScene(SceneName(scene))) {
        engine::SceneManager::SetActiveScene(*loaded);
    }
}

engine::Scene* SceneLoader::GetScene(std::string_view name) { return engine::SceneManager::GetSceneByName(name); }

void SceneLoader::ShowOverlay(bool shown) {
    if (TweenedObject* overlay = loadingScreen.get()) {
        overlay->SetActive(shown);
    }
}

bool SceneLoader::OverlayActive() const {
    const TweenedObject* overlay{loadingScreen.get()};
    return overlay != nullptr && overlay->gameObject().activeInHierarchy();
}

engine::Task SceneLoader::LoadQueue() {
    // Requests run one after another: two loads at once would both drive the one overlay and the one pair of
    // current and previous scenes, and the first to end would hide the overlay over the second.
    while (!queue_.empty()) {
        const Request request{queue_.front()};
        // Removed before the load starts, so queuedRequests counts only those still waiting.
        queue_.pop_front();
        co_await Load(request);
    }
}

engine::Task SceneLoader::Load(Request request) {
    ShowOverlay(request.withLoadingScreen);
    isLoading_ = true;
    previousScene_ = currentActiveScene_;
    const double start{engine::Time::timeAsDouble()};

    scenesLoading.clear();
    if (request.sceneToLoad != SCENE::None) {
        scenesLoading.push_back(
            engine::SceneManager::LoadSceneAsync(SceneName(request.sceneToLoad), engine::LoadSceneMode::Additive));
    }
    co_await engine::Until([this] { return AllDone(scenesLoading); });

    scenesUnloading.clear();
    if (request.sceneToUnload != SCENE::None) {
        scenesUnloading.push_back(engine::SceneManager::UnloadSceneAsync(SceneName(request.sceneToUnload)));
    }
    co_await engine::Until([this] { return AllDone(scenesUnloading); });

    // The time covers loading and unloading together: 0.5 seconds of work waits another 1.5, while
    // 3 seconds waits no more. This applies without an overlay too.
    const double elapsed{engine::Time::timeAsDouble() - start};
    if (elapsed < MIN_LOADING_DURATION) {
        co_await engine::Seconds(MIN_LOADING_DURATION - elapsed);
    }
    if (OverlayActive()) {
        ShowOverlay(false);
        const TweenController* controller{loadingScreen ? loadingScreen->GetTweenController() : nullptr};
        // Waits for the overlay's hide animation, so IsLoading stays true and listeners are not
        // called until it has had time to finish.
        co_await engine::Seconds(controller != nullptr ? controller->GetHideDuration() : 0.0);
    }
    isLoading_ = false;
    currentActiveScene_ = request.sceneToLoad;
    e_OnLevelLoaded.Invoke();
}

/*
 * Stores a request in static fields, switches to the loading scene, and there lets the
 * controller's task read the request back and run the load. The task copies the operation's
 * progress to the bar and label until IsDoneLoading says stop. A single-mode target is held until
 * the full bar has been shown and then released; for an additive one the loading scene is unloaded
 * instead.
 */
#include "ui/LoadingScreenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "runtime/Format.h"

namespace {
bool Approximately(float a, float b) {
    // For values up to 1, such as a load's progress, the tolerance is a flat 1e-6; above that it
    // grows with the larger value.
    return std::fabs(b - a) < std::max(1e-6F * std::max(std::fabs(a), std::fabs(b)), 1e-6F);
}
}  // namespace

void LoadingScreenManager::LoadScene(const std::string& sceneName, const std::string& customText) {
    engine::Application::SetBackgroundLoadingPriority(engine::ThreadPriority::High);
    // Both fields must be set before the switch, since the new scene's controller reads them.
    sceneToLoad = sceneName;
    loadingText = customText.empty() ? std::string{kDefaultLoadingText} : customText;
    engine::SceneManager::LoadScene(kSceneName, engine::LoadSceneMode::Single);
}

bool LoadingScreenManager::IsDoneLoading() const {
    if (!operation) {
        return false;
    }
    if (loadSceneMode == engine::LoadSceneMode::Additive) {
        return operation->isDone();
    }
    // A held single-mode load stops at 0.9. A request that failed (no such scene) is done without getting
    // there; it counts as done so that the screen does not wait for it for ever.
    return operation->progress() >= 0.9F || operation->isDone();
}

void LoadingScreenManager::Start() {
    currentScene = &gameObject().scene();
    StartTask(LoadAsync());
}

void LoadingScreenManager::SetLabel(const std::string& text) {
    if (engine::Text* label = progressBarText.get()) {
        label->SetText(text);
    }
}

engine::Task LoadingScreenManager::LoadAsync() {
    SetLabel(loadingText + " 0%");
    co_await engine::Seconds(kLabelPauseSeconds);
    co_await engine::NextFrame();
    // The request raised the priority for the loading scene itself; from here the scene's own
    // setting applies to the target.
    engine::Application::SetBackgroundLoadingPriority(loadThreadPriority);
    operation = engine::SceneManager::LoadSceneAsync(sceneToLoad, loadSceneMode);
    if (loadSceneMode == engine::LoadSceneMode::Single) {
        // Set before the next wait, or the target could take over before the bar is full.
        operation->allowSceneActivation = false;
    }
    float lastProgress{0.0F};
    while (true) {
        if (IsDoneLoading()) {
            if (engine::Image* bar = progressBarFill.get()) {
                bar->fillAmount = 1.0F;
            }
            SetLabel(loadingText + " 100%");
            co_await engine::Seconds(kLabelPauseSeconds);
            break;
        }
        const float progress{operation->progress()};
        // Unchanged progress waits a single frame, without the longer pause that follows a new
        // label.
        if (Approximately(progress, lastProgress)) {
            co_await engine::NextFrame();
            continue;
        }
        if (engine::Image* bar = progressBarFill.get()) {
            bar->fillAmount = progress;
        }
        lastProgress = progress;
        SetLabel(loadingText + "  " + runtime::Format("{0}", progress * 100.0F) + "%");
        co_await engine::Seconds(kStepPauseSeconds);
        co_await engine::NextFrame();
    }
    if (loadSceneMode == engine::LoadSceneMode::Additive) {
        // Left to the end because the task itself belongs to the scene being unloaded.
        if (currentScene != nullptr && currentScene->isLoaded()) {
            engine::SceneManager::UnloadSceneAsync(*currentScene);
        }
    } else {
        operation->allowSceneActivation = true;
    }
}

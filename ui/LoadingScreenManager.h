#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ApplicationState.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "engine/gui/Text.h"

// The controller of the "LoadingScreen" scene. A static request switches to that scene, which then loads the
// target scene in the background while its bar and percentage advance; a single-mode target replaces the loading
// scene when it is ready, an additive one is added and the loading scene unloaded. The request lives in the
// static fields, so it crosses the scene change. Main thread only.
class LoadingScreenManager final : public engine::Behaviour {
public:
    static constexpr std::string_view kSceneName{"LoadingScreen"};
    static constexpr std::string_view kDefaultLoadingText{"Loading..."};
    // The pause after the first and the last label.
    static constexpr double kLabelPauseSeconds{0.75};
    static constexpr double kStepPauseSeconds{0.15};

    // Scene data.
    engine::LoadSceneMode loadSceneMode{engine::LoadSceneMode::Single};
    engine::ThreadPriority loadThreadPriority{engine::ThreadPriority::Normal};
    engine::WeakRef<engine::Image> progressBarFill;
    engine::WeakRef<engine::Text> progressBarText;

    // The current request.
    static inline std::string loadingText{};
    static inline std::string sceneToLoad{};

    std::shared_ptr<engine::AsyncOperation> operation;
    engine::Scene* currentScene{nullptr};

    // Switches to the loading scene, which then loads `sceneName`; the label reads `customText` (or "Loading...").
    static void LoadScene(const std::string& sceneName, const std::string& customText = {});
    bool IsDoneLoading() const;

protected:
    void Start() override;

private:
    engine::Task LoadAsync();
    void SetLabel(const std::string& text);
};

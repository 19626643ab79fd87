#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

class Engine;
class GameObject;

// The scenes of one Engine: builders, the loaded scenes, the persistent scene and the queue of load and unload
// requests that the engine runs at the end of each frame. SceneManager is its static face. Main thread only.
class SceneSystem {
public:
    explicit SceneSystem(Engine& engine);
    ~SceneSystem();

    void RegisterBuilder(std::string name, SceneManager::Builder builder);
    bool HasBuilder(std::string_view name) const;

    void LoadScene(std::string_view name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    Scene& activeScene();
    bool SetActiveScene(Scene& scene);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene& persistentScene();
    bool HasPersistentScene() const { return persistent_ != nullptr; }
    // Loaded scenes, the persistent one last.
    std::vector<Scene*> LoadedScenes() const;
    // The scene whose builder is running, or nullptr.
    Scene* buildingScene() const { return building_; }

    // Runs the requests that are due: called by the engine at the end of each frame.
    void ProcessRequests();
    // Destroys every scene's objects (engine shutdown).
    void UnloadAll();
    // Releases unloaded scenes (safe point).
    void ReleaseUnloaded();

    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene*, Scene&> activeSceneChanged;

private:
    struct Request {
        enum class Kind { Load, Unload } kind{Kind::Load};
        std::string name;
        LoadSceneMode mode{LoadSceneMode::Single};
        std::shared_ptr<AsyncOperation> operation;
        std::uint64_t unloadHandle{0};
        bool prepared{false};
        bool async{false};
    };

    void Build(const std::string& name, LoadSceneMode mode);
    void Unload(Scene& scene);
    void Finish(AsyncOperation& operation, float progress, bool failed);
    std::unique_ptr<Scene> MakeScene(std::string name);
    void LogUnknown(std::string_view name) const;

    Engine& engine_;
    std::map<std::string, SceneManager::Builder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> unloaded_;
    Scene* active_{nullptr};
    Scene* building_{nullptr};
    std::deque<Request> requests_;
    std::uint64_t nextHandle_{1};
};

}  // namespace engine

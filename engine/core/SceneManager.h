#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// The current Engine's scenes. A scene is made by name from a registered builder, which creates its objects and
// sets their fields; the objects wake (Awake, OnEnable) when the builder has returned. Single mode unloads every
// loaded scene but the persistent one ("DontDestroyOnLoad", never unloaded) before building; additive mode adds.
// A load requested during a frame happens at the end of that frame; outside a frame (start-up, tests) at once.
// Names that have no builder are logged as errors and load nothing. Main thread only.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

    // Builders belong to the current Engine; registering a name again replaces its builder.
    static void RegisterBuilder(std::string name, Builder builder);
    static bool HasBuilder(std::string_view name);

    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads the most recently loaded scene of that name at the next end of frame.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);

    // The scene new root objects go to. Loading a scene in single mode makes it active; unloading the active
    // scene makes the first loaded one active.
    static Scene& GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    // Loaded scenes, without the persistent one.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    // A loaded scene by name (the persistent one included), or nullptr.
    static Scene* GetSceneByName(std::string_view name);
    static void MoveGameObjectToScene(GameObject& root, Scene& scene);

    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    static Event<Scene&>& sceneUnloaded();
    static Event<Scene*, Scene&>& activeSceneChanged();
};

}  // namespace engine

/*
 * Forwards each static call to the SceneSystem of the current Engine, so none of the state lives
 * here. Results and error handling are those of SceneSystem. The exception is moving a root
 * object, which is checked here and carried out by the Engine.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Looked up on each call rather than cached, so that calls follow whichever Engine is current.
SceneSystem& Scenes() { return Engine::Current().scenes(); }
}  // namespace

void SceneManager::RegisterBuilder(std::string name, Builder builder) {
    Scenes().RegisterBuilder(std::move(name), std::move(builder));
}

bool SceneManager::HasBuilder(std::string_view name) { return Scenes().HasBuilder(name); }

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) { Scenes().LoadScene(name, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return Scenes().LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    return Scenes().UnloadSceneAsync(name);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    return Scenes().UnloadSceneAsync(scene);
}

Scene& SceneManager::GetActiveScene() { return Scenes().activeScene(); }

bool SceneManager::SetActiveScene(Scene& scene) { return Scenes().SetActiveScene(scene); }

int SceneManager::sceneCount() { return Scenes().sceneCount(); }

Scene* SceneManager::GetSceneAt(int index) { return Scenes().GetSceneAt(index); }

Scene* SceneManager::GetSceneByName(std::string_view name) { return Scenes().GetSceneByName(name); }

void SceneManager::MoveGameObjectToScene(GameObject& root, Scene& scene) {
    // A child is refused because its place comes from its parent, and an unloaded scene because it
    // is only waiting to be released.
    if (root.parent() != nullptr || !scene.isLoaded()) {
        Log::Error("Only a root object can move to a loaded scene; '" + root.name() + "' stays");
        return;
    }
    Engine& engine = Engine::Current();
    Engine::CallbackScope scope{engine};
    engine.MoveRootToScene(root, scene);
}

// The event belongs to the current Engine's SceneSystem, so a listener added here hears that
// engine's scenes only.
Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return Scenes().sceneLoaded; }

Event<Scene&>& SceneManager::sceneUnloaded() { return Scenes().sceneUnloaded; }

Event<Scene*, Scene&>& SceneManager::activeSceneChanged() { return Scenes().activeSceneChanged; }

}  // namespace engine

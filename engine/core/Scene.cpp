/*
 * Stores a scene's root objects and hands them out as raw pointers. The scene keeps ownership, and
 * the returned vectors are snapshots, so a caller can create or destroy roots while walking one.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, std::uint64_t handle) : name_{std::move(name)}, handle_{handle} {}

// Defined here, where GameObject is a complete type, because destroying roots_ deletes
// GameObjects.
Scene::~Scene() = default;

GameObject* Scene::GetRoot(int index) const {
    if (index < 0 || index >= rootCount()) {
        return nullptr;
    }
    return roots_[static_cast<std::size_t>(index)].get();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& r : roots_) {
        roots.push_back(r.get());
    }
    return roots;
}

std::vector<GameObject*> Scene::AllLoadedRootObjects() {
    std::vector<GameObject*> roots;
    // With no current engine there are no scenes, so the result is empty.
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        return roots;
    }
    for (Scene* scene : engine->scenes().LoadedScenes()) {
        for (const auto& r : scene->roots_) {
            roots.push_back(r.get());
        }
    }
    return roots;
}

}  // namespace engine

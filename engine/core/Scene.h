#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/PointerRange.h"

namespace engine {

class GameObject;

// One loaded scene: a name and its root objects in order. Scenes are made by the SceneManager from a registered
// builder and owned by the engine; a Scene& stays valid until the scene is unloaded (then isLoaded() is false and
// it is released at the next safe point). Main thread only.
class Scene {
public:
    Scene(std::string name, std::uint64_t handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // A number unique to this load of the scene (loading "main" twice gives two handles).
    std::uint64_t handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }

    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* GetRoot(int index) const;
    std::vector<GameObject*> GetRootGameObjects() const;
    PointerRange<GameObject> roots() const { return PointerRange<GameObject>{roots_}; }

    // The root objects of every loaded scene, the persistent scene last, for the finders.
    static std::vector<GameObject*> AllLoadedRootObjects();

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneSystem;

    std::string name_;
    std::uint64_t handle_;
    bool loaded_{true};
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine

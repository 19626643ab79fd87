#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PointerRange.h"
#include "engine/core/WeakRef.h"

namespace engine {

class Scene;
class Behaviour;

// An object of the scene tree: a name, a tag, a layer, its own active flag, a parent, ordered children (the
// sibling index decides drawing order) and components. Active in the hierarchy = active itself and every ancestor
// active. A root object is owned by its scene, every other object by its parent; components by their object.
// Create objects with GameObject::Create (or inside a scene builder) and keep WeakRef<GameObject> to them.
// Main thread only.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object. Without a parent it becomes a root object of the scene being built (inside a scene
    // builder) or of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // A new root object of `scene`.
    static GameObject* Create(std::string name, Scene& scene);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable/OnDisable (and a first Awake) on the behaviours whose state changes, in tree order.
    void SetActive(bool active);

    Scene& scene() const { return *scene_; }
    GameObject* parent() const { return parent_; }
    GameObject& root();
    // Moves the object under `parent` (nullptr: a root object of its scene), as the last child or at `index`.
    void SetParent(GameObject* parent, int index = -1);
    bool IsChildOf(const GameObject& ancestor) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    // The children in sibling order, as GameObject*. Do not add or remove children while iterating.
    PointerRange<GameObject> children() const { return PointerRange<GameObject>{children_}; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }

    // Adds a component constructed from `args`. On an active object Awake and OnEnable run before this returns
    // (unless a build is in progress); returns nullptr when the component's own Awake destroyed it.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent makes components");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        WeakRef<T> ref{component.get()};
        Attach(std::move(component));
        return ref.get();
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        CollectOwn(found);
        return found;
    }
    // Searches the object itself first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        AppendComponentsInChildren(found, includeInactive);
        return found;
    }
    // Appends to `found` (no new vector per call, for walks that run every frame).
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        CollectOwn(found);
        for (const auto& child : children_) {
            child->AppendComponentsInChildren(found, includeInactive);
        }
    }
    // Searches the object itself, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o != nullptr; o = o->parent_) {
            if (includeInactive || o->activeInHierarchy_) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* GetComponentAt(int index) const { return components_.at(static_cast<std::size_t>(index)).get(); }

    // A descendant by relative path ("Panel/Title"), inactive ones included; nullptr when there is none.
    GameObject* FindChild(std::string_view path) const;
    // An object by path from a root object ("Canvas/Panel/Title") in any loaded scene; the first element may name
    // a scene ("main/Canvas/Panel"). A path without "/" names any object of that name. Active objects only unless
    // `includeInactive`.
    static GameObject* Find(std::string_view path, bool includeInactive = false);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The path from the root, "Root/Child/Name" (without the scene name).
    std::string Path() const;

    // Calls the handlers named `message` on this object's behaviours (SendMessage), or on those of this object
    // and every active descendant (BroadcastMessage), or of this object and its ancestors (SendMessageUpwards).
    // Returns true when some behaviour handled it.
    bool SendMessage(std::string_view message, const std::any& argument = {});
    bool BroadcastMessage(std::string_view message, const std::any& argument = {}, bool includeInactive = false);
    bool SendMessageUpwards(std::string_view message, const std::any& argument = {});

private:
    friend class Engine;
    friend class Scene;
    friend class Object;

    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectOwn(std::vector<T*>& found) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found.push_back(t);
            }
        }
    }

    std::string name_;
    std::string tag_{"Untagged"};
    int layer_{0};
    bool activeSelf_{true};
    bool activeInHierarchy_{false};
    Scene* scene_{nullptr};
    GameObject* parent_{nullptr};
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Every component of type T in the loaded scenes (persistent objects included), in tree order. Only those on
// objects active in the hierarchy unless `includeInactive`.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// Component's shortcuts, defined here where GameObject is complete.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/Scene.h"

namespace engine {

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    for (GameObject* root : Scene::AllLoadedRootObjects()) {
        root->AppendComponentsInChildren(found, includeInactive);
    }
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* root : Scene::AllLoadedRootObjects()) {
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace engine

#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

// Base of every component. A component belongs to exactly one game object for its whole life; it is created with
// GameObject::AddComponent<T>(constructor arguments) and destroyed with its object or by Destroy. Derived classes
// add public fields for their scene data. The constructor runs before the component is attached: work that needs
// the object belongs in Awake (see Behaviour). Main thread only.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // The object's name, tag and the component-shortcuts of its game object.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;

    // Called after the game object's parent changed (on the object itself and every descendant).
    virtual void OnParentChanged() {}
    // Called after a child was added, removed or moved among its siblings.
    virtual void OnChildrenChanged() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* gameObject_{nullptr};
};

}  // namespace engine

// The template members above need the whole GameObject; this include completes them for every user.
#include "engine/core/GameObject.h"

#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/WeakRef.h"

namespace engine {

namespace detail {
// Counts Engines, so that an instance stored under an earlier Engine never survives into a later one.
std::uint64_t CurrentEngineGeneration();
}  // namespace detail

// The persistent-singleton rule, for a component type T with a static `instance`. Call Claim(this) in T's Awake:
//  - when `instance` already refers to another live T, the new component destroys its whole scene object at once
//    (DestroyImmediate) and Claim returns false: return from Awake without touching members;
//  - otherwise it becomes `instance`, its scene object is marked persistent (DontDestroyOnLoad; an object under
//    a persistent parent is persistent already) and Claim returns true.
// instance() reads nullptr once the instance is destroyed, and under a new Engine. Main thread only.
template <class T>
class PersistentSingleton {
public:
    static T* instance() { return generation_ == detail::CurrentEngineGeneration() ? instance_.get() : nullptr; }
    static bool Claim(T* self) {
        T* current = instance();
        if (current != nullptr && current != self) {
            Object::DestroyImmediate(&self->gameObject());
            return false;
        }
        instance_ = self;
        generation_ = detail::CurrentEngineGeneration();
        // Only a root object can move to the persistent scene; a system placed under a persistent parent is
        // carried by it.
        if (self->gameObject().parent() == nullptr) {
            Object::DontDestroyOnLoad(&self->gameObject());
        }
        return true;
    }
    // Clears `instance` when it is `self` (for OnDestroy of types that want it explicit).
    static void Release(T* self) {
        if (instance_.get() == self) {
            instance_.reset();
        }
    }

private:
    static inline WeakRef<T> instance_{};
    static inline std::uint64_t generation_{0};
};

// A plain singleton: the last created instance (Set(this) in Awake), read through instance() until it is
// destroyed, or under a new Engine.
template <class T>
class Singleton {
public:
    static T* instance() { return generation_ == detail::CurrentEngineGeneration() ? instance_.get() : nullptr; }
    static void Set(T* self) {
        instance_ = self;
        generation_ = detail::CurrentEngineGeneration();
    }
    static void Release(T* self) {
        if (instance_.get() == self) {
            instance_.reset();
        }
    }

private:
    static inline WeakRef<T> instance_{};
    static inline std::uint64_t generation_{0};
};

}  // namespace engine

#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

// A reference to an object in the tree that reads as empty once the object is destroyed. This is how components
// refer to each other (scene data fields, singletons' `instance`, cards held by a menu). Reaching through an empty
// handle with -> or * throws NullReferenceError, which the engine logs; test for emptiness with `if (ref)`.
// Copying is cheap (one shared count). Main thread only.
template <class T>
class WeakRef {
    static_assert(std::is_base_of_v<Object, T> || std::is_same_v<Object, T>, "WeakRef refers to engine objects");

public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}               // NOLINT(google-explicit-constructor)
    WeakRef(T* object) { Assign(object); }   // NOLINT(google-explicit-constructor)
    WeakRef(T& object) { Assign(&object); }  // NOLINT(google-explicit-constructor)
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
        WeakRef(const WeakRef<U>& other) {  // NOLINT(google-explicit-constructor)
        Assign(other.get());
    }

    WeakRef& operator=(T* object) {
        Assign(object);
        return *this;
    }
    WeakRef& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // The object, or nullptr once it is destroyed (or when never set).
    T* get() const { return (lifeline_ && lifeline_->alive) ? object_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    void reset() {
        lifeline_.reset();
        object_ = nullptr;
    }

    // Destroyed objects compare equal to null, as do empty handles.
    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }
    friend bool operator==(const WeakRef& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const WeakRef& a, const T* b) { return a.get() == b; }

private:
    void Assign(T* object) {
        if (object == nullptr) {
            reset();
            return;
        }
        lifeline_ = static_cast<const Object*>(object)->lifeline_;
        object_ = object;
    }
    T& Deref() const {
        T* object = get();
        if (object == nullptr) {
            detail::ThrowEmptyReference(typeid(T));
        }
        return *object;
    }

    std::shared_ptr<detail::Lifeline> lifeline_;
    T* object_{nullptr};
};

}  // namespace engine

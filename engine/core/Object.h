#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class GameObject;

namespace detail {
// Shared between an object and every weak handle to it. The object clears `alive` when it is destroyed, so a
// handle never touches freed memory: it reads the flag first.
struct Lifeline {
    bool alive{true};
};
[[noreturn]] void ThrowEmptyReference(const std::type_info& type);
}  // namespace detail

// Thrown when code reaches through an empty weak handle (a destroyed or never-set reference). The engine catches
// it around every lifecycle hook, task step and event listener and logs it, so one bad reference costs one
// frame's work of one component, not the application.
class NullReferenceError : public std::logic_error {
public:
    explicit NullReferenceError(const std::string& what) : std::logic_error{what} {}
};

// Base of everything that lives in the object tree: game objects and their components. Objects are owned by the
// tree (a scene owns its root objects, an object its children and components); user code keeps `WeakRef`s.
// Every object has a process-wide unique id, which the end-of-frame destruction queue and the automation driver
// use to resolve it. Main thread only.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t instanceId() const { return id_; }
    // False once the object has been destroyed (at the end of the frame of a Destroy, or at once).
    bool IsAlive() const { return lifeline_->alive; }
    // True between Destroy and the end of the frame that carries it out.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Destroys the object (with its children and components, for a game object) at the end of the current frame,
    // or `delaySeconds` of scaled time later. A null or already destroyed object is ignored.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    static void Destroy(Object& object, float delaySeconds = 0.0f) { Destroy(&object, delaySeconds); }
    // Destroys at once: OnDisable and OnDestroy run now, handles read empty on return. Memory is released at the
    // next safe point, so destroying the object whose hook is running is allowed.
    static void DestroyImmediate(Object* object);
    static void DestroyImmediate(Object& object) { DestroyImmediate(&object); }
    // Moves the root object (of a component: its game object) to the scene that is never unloaded.
    static void DontDestroyOnLoad(Object* object);
    static void DontDestroyOnLoad(Object& object) { DontDestroyOnLoad(&object); }

protected:
    Object();

private:
    template <class T>
    friend class WeakRef;
    friend class Engine;
    friend class GameObject;
    friend class Component;

    std::shared_ptr<detail::Lifeline> lifeline_;
    std::uint64_t id_;
    bool pendingDestroy_{false};
    bool dying_{false};
};

}  // namespace engine

/*
 * Gives each object its id and its shared alive flag, and passes the static destruction and
 * persistence calls on to the current Engine. Those calls first drop null or dead objects, and do
 * nothing when no Engine exists.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// fetch_add returns the old value, so the first object gets id 1 and the second id 2.
std::atomic<std::uint64_t> nextObjectId{1};
}  // namespace

namespace detail {
void ThrowEmptyReference(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && readable != nullptr) ? readable : type.name();
    // The demangler allocates with malloc, and `name` already holds a copy; after a failure this
    // frees null, which is harmless.
    std::free(readable);
    throw NullReferenceError{"The reference to a " + name + " is empty: the object was destroyed or never set"};
}
}  // namespace detail

Object::Object() : lifeline_{std::make_shared<detail::Lifeline>()}, id_{nextObjectId.fetch_add(1)} {}

Object::~Object() { lifeline_->alive = false; }

void Object::Destroy(Object* object, float delaySeconds) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        return;
    }
    // A negative or NaN delay fails the comparison and becomes 0: -2 is queued like no delay.
    engine->QueueDestroy(*object, delaySeconds > 0.0f ? static_cast<double>(delaySeconds) : 0.0);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        return;
    }
    Engine::CallbackScope scope{*engine};
    engine->DestroyNow(*object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    // A component stands for its game object, so both kinds of argument end in the same root
    // check.
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (go == nullptr) {
        if (auto* component = dynamic_cast<Component*>(object)) {
            go = &component->gameObject();
        }
    }
    Engine* engine = Engine::TryCurrent();
    if (go == nullptr || engine == nullptr) {
        return;
    }
    if (go->parent() != nullptr) {
        Log::Warning("DontDestroyOnLoad applies to root objects only; '" + go->name() + "' stays where it is");
        return;
    }
    engine->MakePersistent(*go);
}

}  // namespace engine

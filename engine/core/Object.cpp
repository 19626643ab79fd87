#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextObjectId{1};
}  // namespace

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

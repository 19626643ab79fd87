#pragma once

#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/PointerEventData.h"

namespace engine {

// Delivers an event to the handlers of an object. Handlers on disabled
// behaviours, or on objects not active in the hierarchy, are skipped.
class ExecuteEvents {
public:
    // Whether a component can receive events now.
    static bool IsReceiving(const Component& component) {
        if (!component.gameObject().activeInHierarchy()) {
            return false;
        }
        const auto* behaviour{dynamic_cast<const Behaviour*>(&component)};
        return behaviour == nullptr || behaviour->isActiveAndEnabled();
    }

    template <class Handler>
    static bool HasHandler(const GameObject& object) {
        for (int i{0}; i < object.componentCount(); ++i) {
            Component* component{object.GetComponentAt(i)};
            if (dynamic_cast<Handler*>(component) != nullptr && IsReceiving(*component)) {
                return true;
            }
        }
        return false;
    }

    // The object itself or its nearest ancestor with a receiving Handler.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* at{object}; at != nullptr; at = at->parent()) {
            if (HasHandler<Handler>(*at)) {
                return at;
            }
        }
        return nullptr;
    }

    // Calls `call(handler, eventData)` on every receiving Handler of `object`;
    // true when one ran. A handler that destroys objects is safe: the walk is
    // by index and stops at a dead object.
    template <class Handler, class Call>
    static bool Execute(GameObject* object, PointerEventData& eventData, Call&& call) {
        if (object == nullptr) {
            return false;
        }
        const WeakRef<GameObject> alive{object};
        bool handled{false};
        for (int i{0}; alive && i < object->componentCount(); ++i) {
            Component* component{object->GetComponentAt(i)};
            if (auto* handler{dynamic_cast<Handler*>(component)}; handler != nullptr && IsReceiving(*component)) {
                // A failing handler is logged like a failing lifecycle hook; the others still run.
                try {
                    call(*handler, eventData);
                } catch (const std::exception& error) {
                    Log::Error(error.what());
                }
                handled = true;
            }
        }
        return handled;
    }

    // Execute on the first object up from `object` that has a Handler; returns it.
    template <class Handler, class Call>
    static GameObject* ExecuteHierarchy(GameObject* object, PointerEventData& eventData, Call&& call) {
        GameObject* target{GetEventHandler<Handler>(object)};
        if (target != nullptr) {
            Execute<Handler>(target, eventData, call);
        }
        return target;
    }
};

}  // namespace engine

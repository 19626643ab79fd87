#pragma once

// The driver's "find" with components: {"cmd":"find","component":"DeviceButton"} answers the paths of the active
// objects that carry a component of that type, and {"cmd":"find","text":"..."} the paths of the active texts that
// show exactly that text, as before. Types are named by the layer that owns them (RegisterType); the engine's own
// controls are named here. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class AutomationDriver;

class ComponentFind {
public:
    using Carries = std::function<bool(const GameObject& object)>;

    // Registering a name again replaces its test.
    static void RegisterType(std::string name, Carries carries);
    template <class T>
    static void RegisterType(std::string name) {
        RegisterType(std::move(name), [](const GameObject& object) { return object.GetComponent<T>() != nullptr; });
    }
    static bool Knows(const std::string& name);

    // Scene-qualified paths of the active objects that carry the named type, in tree order.
    static std::vector<std::string> Find(const std::string& name);
    // Replaces the driver's "find" with the form that takes "component" or "text".
    static void Register(AutomationDriver& driver);
};

}  // namespace engine

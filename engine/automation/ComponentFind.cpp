/*
 * Finds active scene objects by component type or by exact shown text and answers with their
 * paths. A shared table maps each type name to a test on an object; Find looks the test up and
 * applies it while walking the scenes, and the "find" command wraps this for the driver. Types
 * added through RegisterType join the same table, so they must be registered before a command asks
 * for them.
 */
#include "engine/automation/ComponentFind.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/Image.h"
#include "engine/gui/InputField.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"

namespace engine {

namespace {

// The table is built with the engine's own controls on the first call, so a type registered
// earlier than any lookup still lands in a filled table.
std::map<std::string, ComponentFind::Carries, std::less<>>& Types() {
    static std::map<std::string, ComponentFind::Carries, std::less<>> types{
        {"Button", [](const GameObject& o) { return o.GetComponent<Button>() != nullptr; }},
        {"Text", [](const GameObject& o) { return o.GetComponent<Text>() != nullptr; }},
        {"Image", [](const GameObject& o) { return o.GetComponent<Image>() != nullptr; }},
        {"Toggle", [](const GameObject& o) { return o.GetComponent<Toggle>() != nullptr; }},
        {"Slider", [](const GameObject& o) { return o.GetComponent<Slider>() != nullptr; }},
        {"InputField", [](const GameObject& o) { return o.GetComponent<InputField>() != nullptr; }},
        {"ScrollRect", [](const GameObject& o) { return o.GetComponent<ScrollRect>() != nullptr; }},
    };
    return types;
}

// Visits the indexed scenes in order and the persistent scene last, with each parent before its
// children.
template <class Fn>
void ForEachActiveObject(Fn&& fn) {
    std::vector<Scene*> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        if (Scene* scene = SceneManager::GetSceneAt(i)) {
            scenes.push_back(scene);
        }
    }
    if (Scene* persistent = SceneManager::GetSceneByName(SceneManager::kPersistentSceneName)) {
        scenes.push_back(persistent);
    }
    // Held in a std::function so that the lambda can call itself by name.
    const std::function<void(const GameObject&)> walk = [&](const GameObject& object) {
        // An inactive object ends the descent, so nothing below it is visited.
        if (!object.activeInHierarchy()) {
            return;
        }
        fn(object);
        for (const GameObject* child : object.children()) {
            walk(*child);
        }
    };
    for (Scene* scene : scenes) {
        for (const GameObject* root : scene->GetRootGameObjects()) {
            walk(*root);
        }
    }
}

// The scene name in front tells apart objects with equal paths in differently named scenes.
std::string QualifiedPath(const GameObject& object) { return object.scene().name() + "/" + object.Path(); }

}  // namespace

void ComponentFind::RegisterType(std::string name, Carries carries) { Types()[std::move(name)] = std::move(carries); }

// The match is exact, including case: "Button" is known from the start, "button" is not.
bool ComponentFind::Knows(const std::string& name) { return Types().contains(name); }

std::vector<std::string> ComponentFind::Find(const std::string& name) {
    std::vector<std::string> paths;
    const auto it = Types().find(name);
    // An unknown name gives the same empty list as a type that no object carries. Callers that
    // must tell the two apart ask Knows first, as the "find" command does.
    if (it == Types().end()) {
        return paths;
    }
    ForEachActiveObject([&](const GameObject& object) {
        if (it->second(object)) {
            paths.push_back(QualifiedPath(object));
        }
    });
    return paths;
}

void ComponentFind::Register(AutomationDriver& driver) {
    driver.RegisterCommand("find", [](const nlohmann::json& c) {
        const auto component = c.find("component");
        // A string "component" takes precedence when both keys are given; one of another type is
        // passed over and "text" is tried.
        if (component != c.end() && component->is_string()) {
            const std::string name{component->get<std::string>()};
            if (!Knows(name)) {
                return CommandStep::Error("find: no component type named " + name);
            }
            return CommandStep::Answer({{"paths", Find(name)}});
        }
        const auto text = c.find("text");
        if (text == c.end() || !text->is_string()) {
            return CommandStep::Error("find needs \"text\" or \"component\"");
        }
        const std::string wanted{text->get<std::string>()};
        nlohmann::json paths = nlohmann::json::array();
        ForEachActiveObject([&](const GameObject& object) {
            const auto* shown = object.GetComponent<Text>();
            // Stricter than the search by component: the Text itself must be enabled too, not just
            // present on an active object.
            if (shown != nullptr && shown->isActiveAndEnabled() && shown->text() == wanted) {
                paths.push_back(QualifiedPath(object));
            }
        });
        // No match is still a success, with an empty "paths" array.
        return CommandStep::Answer({{"paths", std::move(paths)}});
    });
}

}  // namespace engine

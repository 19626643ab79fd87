/*
 * Registers the command that opens a scene by name. A missing or unknown name is answered with an
 * error before anything is loaded; otherwise the load starts and the answer waits for it.
 */
#include "scenes/SceneCommands.h"

#include <cstdint>
#include <string>

#include "engine/core/SceneManager.h"

void SceneCommands::Register(engine::AutomationDriver& driver) {
    driver.RegisterCommand(OpenCommand, [](const nlohmann::json& command) {
        if (!command.contains("name") || !command["name"].is_string()) {
            return engine::CommandStep::Error("scene.open needs \"name\" (a scene's name)");
        }
        const std::string name{command["name"].get<std::string>()};
        if (!engine::SceneManager::HasBuilder(name)) {
            return engine::CommandStep::Error("scene.open: no scene named " + name);
        }
        // A scene of that name loaded before is replaced too: the check waits for the new load's handle.
        const engine::Scene* before{engine::SceneManager::GetSceneByName(name)};
        // Zero stands for no earlier scene. If the old one had handle 7, the wait goes on until
        // the name leads to another handle.
        const std::uint64_t previousHandle{before != nullptr ? before->handle() : 0U};
        engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Single);
        return engine::CommandStep::When(
            [name, previousHandle] {
                // Looked up afresh at each check, since the scene found before is being replaced.
                const engine::Scene* scene{engine::SceneManager::GetSceneByName(name)};
                return scene != nullptr && scene->handle() != previousHandle;
            },
            kLoadTimeoutSeconds, "scene.open: " + name + " did not load",
            [name] {
                return engine::CommandStep::Answer({{"scene", name}});
            });
    });
}

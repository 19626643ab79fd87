/*
 * Registers a driver command that checks its argument, finds the current camera, has it show the
 * file and answers with the resulting size. Each failed step returns an error before the next one
 * runs.
 */
#include "platform/common/CameraCommands.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/common/CameraPictures.h"
#include "platform/common/CameraService.h"

namespace platform {

void CameraCommands::Register(engine::AutomationDriver& driver) {
    using engine::CommandStep;
    using nlohmann::json;
    driver.RegisterCommand("camera.show", [](const json& command) {
        const auto it = command.find("file");
        if (it == command.end() || !it->is_string() || it->get<std::string>().empty()) {
            return CommandStep::Error("camera.show needs \"file\"");
        }
        auto* pictures = dynamic_cast<CameraPictures*>(CameraService::Current().get());
        if (pictures == nullptr) {
            return CommandStep::Error("camera.show: the app's camera is not the picture camera (--camera-image)");
        }
        const std::string file{it->get<std::string>()};
        if (const auto shown = pictures->Show(file); !shown) {
            return CommandStep::Error("camera.show: " + shown.error());
        }
        // Show also succeeds for a folder of several files whose first picture cannot be read; the
        // size is then that of the picture kept from before, 0 x 0 if there was none.
        const CameraFrame& frame{pictures->Frame()};
        return CommandStep::Answer(json{{"file", file}, {"width", frame.width}, {"height", frame.height}});
    });
}

}  // namespace platform

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/android/DesktopPermissions.h"
#include "platform/common/CameraService.h"
#include "platform/common/DeviceProfile.h"

namespace platform {

// The command line of the kelvara program.
struct HostOptions {
    DeviceProfile device{DeviceProfile::Tablet()};
    // Offscreen at the device resolution on a virtual clock, even with a display.
    bool headless{false};
    // Read driver commands from standard input, answer on standard output.
    bool automation{false};
    // The first scene; empty: the program's start scene.
    std::string scene;
    // The data folder; empty: the platform's folder for the app.
    std::filesystem::path dataDir;
    // As on a desktop: every permission starts granted unless asked for otherwise.
    PermissionMode permissions{PermissionMode::Grant};
    int apiLevel{ApiLevelSettingDefault};
    // The camera the app is given; with pictures, the PNG file or folder of them it films.
    CameraChoice camera{CameraChoice::Default};
    std::filesystem::path cameraImage;
    // Stream live data over OSC to this "HOST:PORT" for this run, whatever the stored settings say.
    std::string oscTarget;
    // A headless run without the driver ends after these frames or seconds.
    std::optional<int> frames;
    std::optional<double> seconds;
    // Saved when the run ends.
    std::filesystem::path screenshot;
    bool help{false};
    // Print the version and the build, and end.
    bool version{false};

    static constexpr int ApiLevelSettingDefault{33};

    // The options of an argument list (without the program name), or the
    // reason it cannot be read.
    static std::variant<HostOptions, std::string> Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};

}  // namespace platform

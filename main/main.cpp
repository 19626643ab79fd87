// The kelvara program: parses the command line, picks the host (a window when
// a display is there and --headless is not given, else offscreen) and runs
// the app until it quits.
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/automation/CommandStep.h"
#include "engine/core/Log.h"
#include "engine/core/SteadyClock.h"
#include "engine/core/SystemWallClock.h"
#include "link/LinkClock.h"
#include "platform/common/HostOptions.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/HostCore.h"
#include "platform/qt/HostWindow.h"
#include "platform/qt/QtUrlOpener.h"
#include "scenes/SceneRegistry.h"

// Under the leak sanitizer: the font configuration and session bus libraries
// that Qt loads keep caches for the life of the process. They are not the
// app's memory; the app's own leaks are still reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The link reads the calendar on plugin threads, so it is handed the engine's wall clock itself.
void ShareWallClock(platform::HostCore& core) {
    auto wallClock = std::make_shared<engine::SystemWallClock>();
    core.engine().SetWallClock(wallClock);
    HBX_SDK_ANDROID::LinkClock::UseWallClock(wallClock);
}

void WriteLine(const std::string& line) { std::cout << line << '\n' << std::flush; }

int RunWindow(QGuiApplication& app, platform::HostCore::Setup setup) {
    const platform::HostOptions options{setup.options};
    setup.clock = std::make_shared<engine::SteadyClock>();
    setup.urlOpener = std::make_shared<platform::QtUrlOpener>();
    setup.driverOutput = WriteLine;
    platform::HostCore core{std::move(setup)};
    ShareWallClock(core);
    if (!core.Start()) {
        return 2;
    }
    platform::HostWindow window{core, options.automation};
    core.driver().RegisterCommand("window.screenshot", [&window](const nlohmann::json& c) {
        const auto file = c.find("file");
        if (file == c.end() || !file->is_string() || file->get<std::string>().empty()) {
            return engine::CommandStep::Error("window.screenshot needs \"file\"");
        }
        const QImage image{window.GrabWindow()};
        if (image.isNull() || !image.save(QString::fromStdString(file->get<std::string>()), "PNG")) {
            return engine::CommandStep::Error("cannot grab the window into " + file->get<std::string>());
        }
        return engine::CommandStep::Answer(
            nlohmann::json{{"file", file->get<std::string>()}, {"width", image.width()}, {"height", image.height()}});
    });
    window.Begin();
    app.exec();
    int code{0};
    if (!options.screenshot.empty()) {
        std::string error;
        if (!core.SaveScreenshot(options.screenshot, error)) {
            engine::Log::Error("Screenshot failed: " + error);
            code = 1;
        }
    }
    core.Shutdown();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = platform::HostOptions::Parse(arguments);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "kelvara: " << *error << '\n' << platform::HostOptions::Usage();
        return 2;
    }
    platform::HostOptions options{std::get<platform::HostOptions>(parsed)};
    if (options.help) {
        std::cout << platform::HostOptions::Usage();
        return 0;
    }
    const bool window{!options.headless && HasDisplay()};
    if (!window) {
        options.headless = true;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    int qtArgc{1};
    QGuiApplication app{qtArgc, argv};

    platform::HostCore::Setup setup;
    setup.options = options;
    setup.registerScenes = [] { RegisterAllScenes(); };
    setup.defaultScene = SceneRegistry::StartScene();
    if (window) {
        return RunWindow(app, std::move(setup));
    }
    platform::HeadlessHost host{std::move(setup)};
    ShareWallClock(host.core());
    return host.Run(std::cin, std::cout);
}

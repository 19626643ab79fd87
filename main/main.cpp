// The kelvara program: parses the command line, picks the host (a window when a display is there and --headless
// is not given, else offscreen), installs the desktop's plugins into it and runs the app until it quits.
#include <QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/VersionChecker.h"
#include "engine/core/ApplicationState.h"
#include "engine/core/Log.h"
#include "engine/core/SteadyClock.h"
#include "engine/core/SystemWallClock.h"
#include "link/LinkClock.h"
#include "localization/TextAsset.h"
#include "main/DesktopPlugins.h"
#include "platform/common/HostCore.h"
#include "platform/common/HostOptions.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/HostWindow.h"
#include "platform/qt/QtCamera.h"
#include "platform/qt/QtRenderServices.h"
#include "platform/qt/QtUrlOpener.h"
#include "runtime/Strings.h"
#include "scenes/SceneRegistry.h"
#include "streaming/OscSettings.h"
#include "streaming/OscStreamer.h"

namespace {

// A variable that is set but empty counts as no display: DISPLAY="" with
// WAYLAND_DISPLAY="wayland-0" still answers true through the second. Nothing is opened, so a stale
// value also answers true.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// "kelvara 0.1.0 (build 1)": the program's version, and the build number the build-version asset's second line
// starts with (before its comma), as the start screen shows it.
std::string VersionLine() {
    // Stays "unknown" when the asset cannot be loaded, has no second line, or has nothing before
    // that line's comma. A second line of "42,abc" gives "42".
    std::string build{"unknown"};
    const auto asset = TextAsset::Load(engine::ApplicationState::DefaultAssetsPath() / VersionChecker::AssetFileName,
                                       VersionChecker::MaxAssetBytes);
    if (asset) {
        const std::vector<std::string> lines{runtime::Split((*asset)->text, '\n')};
        if (lines.size() >= 2) {
            if (std::string number{runtime::Trim(runtime::Split(lines[1], ',')[0])}; !number.empty()) {
                build = std::move(number);
            }
        }
    }
    return std::string{"kelvara "} + KELVARA_VERSION + " (build " + build + ")";
}

// "first, Splash, ... or gallery".
std::string SceneList() {
    const std::vector<std::string> names{SceneRegistry::Names()};
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // The last name is joined by "or": for A, B and C, index 1 adds ", " and index 2,
            // where i + 1 is 3, adds " or ", giving "A, B or C".
            list += i + 1 == names.size() ? " or " : ", ";
        }
        list += names[i];
    }
    return list;
}

// The link reads the calendar on plugin threads, so it is handed the engine's wall clock itself.
void ShareWallClock(platform::HostCore& core) {
    // Engine and link share ownership of one clock, so it lives as long as either holds it. Both
    // hosts get it before they start running.
    auto wallClock = std::make_shared<engine::SystemWallClock>();
    core.engine().SetWallClock(wallClock);
    HBX_SDK_ANDROID::LinkClock::UseWallClock(wallClock);
}

// Flushed line by line, so a script reading through a pipe gets each answer at once and not when a
// buffer fills.
void WriteLine(const std::string& line) { std::cout << line << '\n' << std::flush; }

// Answers the exit code: 2 when the core does not start, 1 when the screenshot fails, else 0.
int RunWindow(QGuiApplication& app, platform::HostCore::Setup setup) {
    // Copied because setup is moved into the core below, while the options are still needed
    // afterwards.
    const platform::HostOptions options{setup.options};
    setup.clock = std::make_shared<engine::SteadyClock>();
    setup.urlOpener = std::make_shared<platform::QtUrlOpener>();
    setup.driverOutput = WriteLine;
    platform::HostCore core{std::move(setup)};
    ShareWallClock(core);
    if (!core.Start()) {
        return 2;
    }
    int code{0};
    {
        // The inner block destroys the window before the core it refers to is shut down. The
        // screenshot is taken inside it, after the event loop has ended but with the window and
        // core still up.
        platform::HostWindow window{core, options.automation};
        window.Begin();
        app.exec();
        if (!options.screenshot.empty()) {
            if (const auto saved = core.SaveScreenshot(options.screenshot); !saved) {
                engine::Log::Error("Screenshot failed: " + saved.error());
                code = 1;
            }
        }
    }
    core.Shutdown();
    return code;
}

}  // namespace

// Checks the whole command line before Qt is started, so a bad option ends with 2 and a message on
// the error stream, while help and version print to standard output and end with 0.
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
    if (options.version) {
        std::cout << VersionLine() << '\n';
        return 0;
    }
    // An empty scene name means none was asked for, and the default scene set below applies.
    if (!options.scene.empty() && !SceneRegistry::Has(options.scene)) {
        std::cerr << "kelvara: unknown scene: " << options.scene << " (" << SceneList() << ")\n";
        return 2;
    }
    if (!options.oscTarget.empty()) {
        if (const auto target = streaming::OscSettings::ParseTarget(options.oscTarget, {}); !target) {
            std::cerr << "kelvara: --osc " << options.oscTarget << ": " << target.error() << '\n';
            return 2;
        }
        streaming::OscStreamer::SetLaunchTarget(options.oscTarget);
    }
    const bool window{!options.headless && HasDisplay()};
    if (!window) {
        // The options are brought in line with the choice, so a missing display looks the same to
        // the host as --headless.
        options.headless = true;
        // Has to be set before QGuiApplication is constructed, which picks its platform then; the
        // 1 overrides a value from the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Qt is shown only the program's name, so it does not take options meant for this parser. It
    // keeps a reference to the count, which therefore has to outlive app.
    int qtArgc{1};
    QGuiApplication app{qtArgc, argv};

    // Common to both hosts; RunWindow adds the clock, the URL opener and the driver's output.
    platform::HostCore::Setup setup;
    setup.options = options;
    setup.makeGraphics = platform::QtRenderServices::Make;
    setup.realCamera = platform::QtCamera::OpenFirst;
    setup.installExtensions = DesktopPlugins::Install;
    setup.registerScenes = [] { RegisterAllScenes(); };
    setup.defaultScene = SceneRegistry::StartScene();
    if (window) {
        return RunWindow(app, std::move(setup));
    }
    platform::HeadlessHost host{std::move(setup)};
    ShareWallClock(host.core());
    return host.Run(std::cin, std::cout);
}

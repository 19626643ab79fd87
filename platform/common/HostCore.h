#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/gui/InputEvent.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextInkBounds.h"
#include "platform/android/ApiLevel.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/common/AppLifecycle.h"
#include "platform/common/CameraService.h"
#include "platform/common/DeviceScreen.h"
#include "platform/common/HostExtension.h"
#include "platform/common/HostGraphics.h"
#include "platform/common/HostOptions.h"
#include "platform/common/UrlOpener.h"
#include "runtime/Result.h"

namespace platform {

// What a window host and the headless host have in common: the engine with its GUI, the drawing services the
// GUI measures with (through HostGraphics), the platform services the screens reach (screen, lifecycle,
// permissions, web addresses), the permission dialog composed over the frame, the automation driver with the
// standard commands, screenshots, the extensions a build installs (the desktop's virtual headband), and the
// routing of input to the dialog or the app. The host around it decides when frames run and where they are
// shown; it knows no window system and no painter. Main thread only.
class HostCore {
public:
    // Makes the host's drawing side for the engine's assets folder.
    using GraphicsFactory = std::function<std::shared_ptr<HostGraphics>(const std::filesystem::path& assetsRoot)>;
    // Installs what a build adds to the host before its first scene (see HostExtension); may return nothing.
    using ExtensionInstaller =
        std::function<std::unique_ptr<HostExtension>(engine::Engine& engine, engine::AutomationDriver& driver)>;

    struct Setup {
        HostOptions options;
        // The headless host passes a VirtualClock; the window a SteadyClock.
        std::shared_ptr<engine::Clock> clock;
        // Opens addresses: the desktop browser, or a recorder when headless.
        std::shared_ptr<UrlOpener> urlOpener;
        // Empty: FallbackGraphics, which measures text with fixed advances and takes no screenshots.
        GraphicsFactory makeGraphics;
        // Empty: nothing is installed.
        ExtensionInstaller installExtensions;
        // Opens the machine's camera for the options' camera choice; empty: the app has only the picture camera.
        CameraService::RealCameraFactory realCamera;
        // Registers the scene builders with the new engine.
        std::function<void()> registerScenes;
        // The scene loaded when the options name none.
        std::string defaultScene;
        // Where driver answers go (standard output).
        engine::AutomationDriver::Output driverOutput;
    };

    explicit HostCore(Setup setup);
    ~HostCore();
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    // Loads the first scene; false (and a log line) when no builder has its name.
    bool Start();
    // One frame: the permission dialog's turn, the engine's frame, then the driver's waits.
    void RunFrame();
    // Ends the app: OnApplicationQuit reaches every behaviour and the preferences are saved. Runs once; later
    // calls do nothing.
    void Shutdown();

    // Input from a person or the driver, in device pixels. While the permission dialog is open it takes the
    // pointer and the back key.
    void HandleInput(const engine::InputEvent& event);

    // The frame's list with the dialog on top, as a host paints it. Without a dialog it is the GUI's own list,
    // not a copy.
    const engine::DrawList& ComposedFrame();
    // Where the composed frame paints differently from the one last marked painted: empty when nothing on
    // screen changed, all of it when nothing was painted yet, the target was invalidated or the dialog opened,
    // closed or changed. `text` is the renderer's ink bounds (see GuiSystem::DrawListDamage). Valid until the
    // next call or frame.
    const engine::DamageRegion& FrameDamage(engine::TextInkBounds* text);
    // The host painted the latest composed frame (whole or its damage).
    void MarkFramePainted();
    // The host's target no longer shows the last paint (a new or resized target): the next damage is all of it.
    void InvalidatePaintedFrame();
    // Saves the composed frame as PNG through the host's graphics.
    runtime::Result<void> SaveScreenshot(const std::filesystem::path& file);

    engine::Engine& engine() { return *engine_; }
    engine::AutomationDriver& driver() { return driver_; }
    HostLifecycle& lifecycle() { return *lifecycle_; }
    DesktopPermissions& permissions() { return *permissions_; }
    DeviceScreen& screen() { return *screen_; }
    HostGraphics& graphics() { return *graphics_; }
    const HostOptions& options() const { return options_; }
    bool QuitRequested() const;

private:
    void InstallPlatformServices(const std::shared_ptr<UrlOpener>& urlOpener);
    void RegisterHostCommands();

    HostOptions options_;
    std::string defaultScene_;
    std::shared_ptr<engine::Clock> clock_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<DeviceScreen> screen_;
    std::shared_ptr<HostLifecycle> lifecycle_;
    std::shared_ptr<DesktopPermissions> permissions_;
    std::shared_ptr<ApiLevelSetting> apiLevel_;
    std::shared_ptr<HostGraphics> graphics_;
    engine::AutomationDriver driver_;
    std::unique_ptr<HostExtension> extensions_;
    engine::DrawList composed_;
    // The dialog the last painted frame showed, and whether a frame was painted since the target was last
    // invalidated.
    std::optional<std::string> paintedDialog_;
    bool framePainted_{false};
    engine::DamageRegion damage_;
    bool shutDown_{false};
};

}  // namespace platform

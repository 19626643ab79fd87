#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameHook.h"
#include "engine/core/SceneManager.h"
#include "manager/ReplayedBands.h"
#include "platform/common/HostExtension.h"
#include "recording/SessionList.h"
#include "runtime/Result.h"
#include "sim/DesktopHeadband.h"

// What the desktop build installs into its host in place of the phone's plugin: the virtual headband behind the
// desktop Java bridge (sim::DesktopHeadband), and the driver's sim.* commands bound to it, so a script can move
// headbands in and out of range, change their contact, drop their connections or their blocks, print a band's QR
// code, run the headband's time faster and replay a recorded session, and the driver's camera.show for the picture
// camera the host was given. It also gives the sessions page its "Replay", which plays a session as a connected
// band and opens the dashboard on it, and marks such bands as replays (ReplayedBands), so they are not recorded. Every
// host of the desktop build installs it the same way, through HostCore::Setup::installExtensions; the headband systems
// of the first scene find the plugin through the bridge and register the manager's own commands themselves. Main thread
// only.
class DesktopPlugins final : public platform::HostExtension {
public:
    // A HostCore::ExtensionInstaller.
    static std::unique_ptr<DesktopPlugins> Install(engine::Engine& engine, engine::AutomationDriver& driver);
    // Takes the headband out; the sim commands then answer that the app has none.
    ~DesktopPlugins() override;
    DesktopPlugins(const DesktopPlugins&) = delete;
    DesktopPlugins& operator=(const DesktopPlugins&) = delete;

    // The running headband; empty when a Java bridge was installed before the host (a test's).
    const std::shared_ptr<sim::VirtualHeadband>& headband() const { return headband_->headband(); }

    // Adds the band that replays a recorded session (its raw files in order) and marks it as a replay; answers
    // its identifier.
    runtime::Result<std::string> AddReplay(const std::vector<std::filesystem::path>& files, const std::string& name,
                                           int generation);
    // The sessions page's "Replay": the session's band is added and connected (after the band connected now, if
    // any, is let go) and the dashboard opens on it.
    bool ReplayFromSessionsPage(const SessionListEntry& entry);

private:
    DesktopPlugins(engine::Engine& engine, std::unique_ptr<sim::DesktopHeadband> headband,
                   engine::AutomationDriver& driver)
        : engine_{&engine}, headband_{std::move(headband)}, driver_{&driver} {}

    // Gives the sessions pages of a new scene their "Replay".
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    // Each frame: carries a replay started from the sessions page on to the dashboard.
    void OnFrame();
    void OnBandLetGo();

    engine::Engine* engine_;
    std::unique_ptr<sim::DesktopHeadband> headband_;
    engine::AutomationDriver* driver_;
    ReplayedBands replayed_{};
    engine::FrameHookId frameHook_{};
    // A replay on its way from the sessions page to the dashboard.
    enum class ReplayStep { None, Disconnecting, Connecting };
    ReplayStep replayStep_{ReplayStep::None};
    std::string replayIdentifier_{};
    double replayDeadline_{0.0};
    bool bandLetGo_{false};
    double letGoDeadline_{0.0};
};

#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FrameHook.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/common/HostExtension.h"
#include "sim/SpeedClock.h"
#include "sim/VirtualHeadband.h"

namespace sim {

// The virtual headband as a desktop host installs it in place of the maker's plugin: its plugin class
// registered in a desktop Java bridge under the plugin's class name, and that bridge made the process's current
// one, so the link finds the plugin exactly as it would on a phone. On a virtual clock (tests, the headless
// host) the headband is pumped at the start of every frame and the bridge runs its Android UI-thread work at
// once on the main thread, so a run is the same every time; on any other clock the headband's thread follows
// that clock and the bridge has a UI thread of its own. When a Java bridge is current already (a test's, or a
// phone build's JNI bridge) it is left alone and no headband runs. The headband systems start the link later,
// once the location permission has been asked for; until then the headband has nothing to do.
//
// Made after the engine and destroyed before it (see platform::HostExtension). Main thread only.
class DesktopHeadband final : public platform::HostExtension {
public:
    static std::unique_ptr<DesktopHeadband> Install(engine::Engine& engine);
    ~DesktopHeadband() override;
    DesktopHeadband(const DesktopHeadband&) = delete;
    DesktopHeadband& operator=(const DesktopHeadband&) = delete;

    // The running headband; empty when the bridge was someone else's.
    const std::shared_ptr<VirtualHeadband>& headband() const { return headband_; }
    bool pumped() const { return static_cast<bool>(pumpHook_); }
    // The headband's time runs at `factor` times the engine's (sim::SpeedClock's bounds), from now on; false when
    // no headband of ours runs.
    bool SetSpeed(double factor);
    double speed() const { return clock_ ? clock_->speed() : 1.0; }

    // A scenario named by the driver: a bare file name is one of the assets' scenarios/, anything else a path.
    static std::filesystem::path ScenarioPath(const std::filesystem::path& assetsFolder, const std::string& file);

private:
    explicit DesktopHeadband(engine::Engine& engine);

    engine::Engine* engine_;
    std::shared_ptr<platform::DesktopJavaBridge> bridge_;
    std::shared_ptr<SpeedClock> clock_;
    std::shared_ptr<VirtualHeadband> headband_;
    engine::FrameHookId pumpHook_{};
};

}  // namespace sim

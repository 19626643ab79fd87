#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Clock.h"
#include "platform/android/BluetoothAdapter.h"
#include "platform/android/VessaPlugin.h"
#include "runtime/Result.h"
#include "sim/PluginThread.h"
#include "sim/SessionReplay.h"
#include "sim/VirtualWorld.h"
#include "sim/scenario/Scenario.h"

namespace sim {

class WorldAccess;

// The virtual headband: the desktop's stand-in for the maker's plugin and the
// radio behind it. It owns the plugin thread and the virtual world, hands out
// the plugin object (registered in the desktop Java bridge, see
// RegisterVirtualHeadband) and offers the control surface the automation
// driver and tests use. Created on the main thread; its control operations
// may be called from any thread and take effect on the plugin thread (in
// pumped mode, during the next Pump). Destroy it on the thread that owns it,
// never from a plugin callback.
class VirtualHeadband {
public:
    static constexpr std::string_view kDefaultScenarioFile{"default.json"};
    static constexpr std::string_view kPluginVersion{"Kelvara virtual headband 1.0"};

    struct Options {
        // RealTime follows `clock` (the desktop); Pumped runs on Pump (tests, headless).
        PluginThread::Mode mode{PluginThread::Mode::Pumped};
        std::shared_ptr<const engine::Clock> clock{};
        // The phone's Bluetooth adapter; empty for the process's current one.
        std::shared_ptr<platform::BluetoothAdapter> adapter{};
        // The application's assets folder (scenarios/ and models/ are read from it).
        std::filesystem::path assetsFolder{"assets"};
        // The scenario to start with; empty for scenarios/default.json.
        std::filesystem::path scenarioFile{};
    };

    static std::shared_ptr<VirtualHeadband> Create(Options options);
    ~VirtualHeadband();
    VirtualHeadband(const VirtualHeadband&) = delete;
    VirtualHeadband& operator=(const VirtualHeadband&) = delete;

    // The plugin object, the same on every call.
    std::shared_ptr<platform::VessaPlugin> plugin();

    // Pumped mode: runs everything due up to `nowSeconds` on the plugin thread and
    // returns when it is idle. Must not be called from a plugin callback.
    void Pump(double nowSeconds);
    PluginThread& thread() { return *thread_; }

    // Loads a scenario file. A file that cannot be read or does not parse is
    // reported (file, line and reason, in the log and in the result) and the
    // default scenario runs instead.
    runtime::Result<void> SetScenarioFile(const std::filesystem::path& file);
    void SetScenario(Scenario scenario);

    // Live changes; an address may be the bare address or the identifier.
    // Each returns false (and changes nothing) for an address the current
    // scenario does not hold.
    bool SetInRange(const std::string& address, bool inRange);
    bool SetContact(const std::string& address, const std::array<bool, kChannelCount>& contact);
    bool SetImpedance(const std::string& address, const std::array<double, kChannelCount>& ohms);
    bool DropConnection(const std::string& address);
    bool SetUpsideDown(const std::string& address, bool upsideDown);
    bool SetMind(const std::string& address, float attention, float relaxation);
    // EEG blocks left out (a fraction from 0 to 1: 0.1 leaves out every tenth block) and held back (seconds, up
    // to VirtualBand::kMaxBlockDelaySeconds) before they are sent.
    bool SetBlockLoss(const std::string& address, double fraction);
    bool SetBlockDelay(const std::string& address, double seconds);
    // Adds the band that replays a recorded session (see MakeSessionReplayBand); the band is in range and
    // connectable at once. Answers the band's identifier.
    std::string AddSessionReplay(SessionReplayBand replay);
    // Switches the phone's Bluetooth through the adapter stand-in; false when
    // the adapter is not the desktop stand-in.
    bool SetBluetoothEnabled(bool enabled);
    // Prints the QR code of a second-generation band as a PNG at `path`.
    runtime::Result<void> PrintQrCode(const std::string& address, const std::filesystem::path& path);

    // The way in for the plugin class and other holders that may outlive it.
    const std::shared_ptr<WorldAccess>& access() const { return access_; }

    // Answers the plugin gives at once, from the world's published snapshot.
    VirtualWorld::Snapshot snapshot() const { return world_->snapshot(); }
    const std::shared_ptr<platform::BluetoothAdapter>& adapter() const { return adapter_; }

    // Runs `change` on the plugin thread with the world (the plugin object and
    // the control operations go through here).
    void Post(std::function<void(VirtualWorld&)> change);

private:
    explicit VirtualHeadband(Options options);
    bool Knows(const std::string& address) const;
    runtime::Result<Scenario> DefaultScenario() const;

    Options options_;
    std::shared_ptr<platform::BluetoothAdapter> adapter_;
    // The world is declared before the thread, so the thread (and every task that
    // refers to the world) is gone before the world is destroyed.
    std::unique_ptr<VirtualWorld> world_;
    std::unique_ptr<PluginThread> thread_;
    std::shared_ptr<WorldAccess> access_;
    platform::BluetoothAdapter::ListenerId adapterListener_{0};
    std::shared_ptr<platform::VessaPlugin> plugin_;
    mutable std::mutex scenarioMutex_;
    Scenario scenario_{};  // the scenario last set, for address checks and QR codes
};

}  // namespace sim

#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/android/BluetoothAdapter.h"
#include "platform/android/VessaPayload.h"
#include "sim/CallbackSet.h"
#include "sim/PluginThread.h"
#include "sim/SessionReplay.h"
#include "sim/VirtualBand.h"
#include "sim/scenario/Scenario.h"
#include "sim/signal/AttentionModel.h"
#include "sim/signal/EegProcessor.h"

namespace sim {

// The world the virtual radio sees: the devices of the current scenario, the
// phone's Bluetooth, scanning, connections with their latency, failures and
// losses, commands, firmware updates and the scenario's timeline. Every
// operation runs on the plugin thread (VirtualHeadband posts them there), and
// every callback is made from it. The few answers the plugin gives at once
// (device ID, Bluetooth version, environment line) come from a published
// snapshot guarded by a lock, which any thread may read.
class VirtualWorld {
public:
    // What other threads may read at once.
    struct Snapshot {
        std::string phoneBluetoothVersion{};
        bool bluetoothPermission{true};
        // Device ID by address and by identifier, of the connected headbands.
        std::map<std::string, std::string, std::less<>> connectedMcuids{};
        // The environment line of the first connected headband; "" without one.
        std::string environment{};
        std::vector<std::string> knownAddresses{};

        bool operator==(const Snapshot&) const = default;
    };

    VirtualWorld(PluginThread& thread, std::shared_ptr<platform::BluetoothAdapter> adapter,
                 const std::filesystem::path& modelsFolder);

    // Plugin operations.
    void Initialize(CallbackSet callbacks);
    void StartStopScanning(bool start);
    void StartStopEEG(bool start);
    void ClearDeviceList();
    void Connect(const std::string& address, int type);
    void Disconnect(const std::string& address);
    void Command(const std::string& command);
    void SetEEGData(const std::vector<int>& data);
    void ChangeAttentionModel(const std::vector<double>& sv, const std::vector<double>& alpha,
                              const std::vector<double>& bias);
    void FirmwareUpdate(const std::string& url, bool checkAfterwards);
    void CheckCrc();
    void SetEnvironmentThreshold(const std::string& text);
    void BluetoothChanged(bool on);
    void LoadScenario(Scenario scenario);

    // Changes from the scenario's timeline or the automation driver.
    void SetInRange(const std::string& address, bool inRange);
    void SetContact(const std::string& address, const std::array<bool, kChannelCount>& contact);
    void SetImpedance(const std::string& address, const std::array<double, kChannelCount>& ohms);
    void Drop(const std::string& address);
    void SetUpsideDown(const std::string& address, bool upsideDown);
    void SetMind(const std::string& address, const MindState& mind);
    // EEG blocks left out (a fraction, 0 to 1) and held back (seconds) for one device; VirtualWorldBlocks.cpp.
    void SetBlockLoss(const std::string& address, double fraction);
    void SetBlockDelay(const std::string& address, double seconds);
    // Adds a band that replays a recorded session (or gives a band of that address the session anew, ending its
    // connection); it leaves range once the session's last row has been played.
    void AddSessionReplay(SessionReplayBand replay);

    Snapshot snapshot() const;
    // Runs `read` with the published snapshot under its lock, so a caller that needs one field copies only
    // that field.
    template <class Read>
    auto ReadSnapshot(Read&& read) const {
        const std::lock_guard lock{snapshotMutex_};
        return read(std::as_const(snapshot_));
    }

private:
    VirtualBand* Find(std::string_view address);
    std::vector<VirtualBand*> ConnectedHeadbands();
    void FinishConnect(std::uint64_t generation, std::size_t index, std::uint64_t epoch);
    void FailConnection(VirtualBand& band, const std::string& address, const std::string& reason);
    void Break(VirtualBand& band, const std::string& why);
    void ScheduleTick(std::uint64_t generation, std::size_t index, std::uint64_t epoch, double due);
    void ScanTick(std::uint64_t scanEpoch);
    void UpdateStep(std::uint64_t generation, std::size_t index, std::uint64_t epoch, int percent, bool check);
    void ApplyEvent(std::uint64_t generation, const TimelineEvent& event);
    void ReportError(const std::string& text);
    // After a band's tick: sends the blocks it holds back when they are due, and ends a replay that is over.
    void AfterBandTick(std::uint64_t generation, std::size_t index);
    void SendHeldBlocks(std::uint64_t generation, std::size_t index, std::uint64_t epoch);
    void Publish();

    PluginThread& thread_;
    std::shared_ptr<platform::BluetoothAdapter> adapter_;
    CallbackSet callbacks_{};
    Scenario scenario_{};
    std::vector<std::unique_ptr<VirtualBand>> bands_{};
    std::uint64_t generation_{0};  // changes with every scenario; old tasks see it and stop
    std::optional<AttentionModel> model_{};
    EegProcessor recordedSamples_{};  // for SetEEGData, apart from any band's recording
    EnvironmentThresholds thresholds_{};
    bool bluetoothOn_{true};
    bool scanning_{false};
    std::uint64_t scanEpoch_{0};
    bool updating_{false};
    platform::JavaString scanIdentifier_{};  // what a scan tick reports, kept between ticks
    platform::JavaString scanName_{};

    mutable std::mutex snapshotMutex_;
    Snapshot snapshot_{};
    // Publish builds the next snapshot here, reusing its storage, and copies it
    // over the published one only when it differs.
    Snapshot nextSnapshot_{};
    // The connected headbands (by index, in this generation) whose device IDs
    // nextSnapshot_'s map holds.
    std::vector<std::size_t> mappedHeadbands_{};
    std::vector<std::size_t> connectedScratch_{};
    std::uint64_t mappedGeneration_{~std::uint64_t{0}};
};

}  // namespace sim

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sim/CallbackSet.h"
#include "sim/Payloads.h"
#include "sim/RawEegRecording.h"
#include "sim/SessionReplay.h"
#include "sim/scenario/Scenario.h"
#include "sim/signal/EegProcessor.h"
#include "sim/signal/EegSignalModel.h"

namespace sim {

enum class LinkState { Idle, Connecting, Connected };
enum class LeadOffMode { DC, AC };

// The thresholds the app sets for the environment readings.
struct EnvironmentThresholds {
    float gamma{0.1F};
    float mains{0.08F};
};

// One device of the virtual world while the scenario runs: a headband of either
// generation or a Magene sensor. It holds the device's live settings and link
// state, and, while connected, produces everything the device sends, one
// 200 ms tick at a time: the EEG from its signal model (or a replayed file)
// through its own processor, and the status data once a second. Owned by the
// virtual world; used on the plugin thread only.
class VirtualBand {
public:
    static constexpr double kTickSeconds{0.2};
    static constexpr int kTicksPerSecond{5};
    static constexpr std::size_t kSamplesPerTick{kSamplesPerSecond / kTicksPerSecond};
    // A channel without contact reads as an open electrode in AC mode.
    static constexpr float kOpenElectrodeOhms{1.0e7F};
    static constexpr double kSignalSettleSeconds{2.0};
    // The longest a block is held back (the ring of held blocks holds that many seconds and more).
    static constexpr double kMaxBlockDelaySeconds{5.0};

    VirtualBand(DeviceScenario settings, double mainsHz);

    DeviceScenario& settings() { return settings_; }
    const DeviceScenario& settings() const { return settings_; }
    bool isHeadband() const { return settings_.kind == DeviceKind::Headband; }

    // Link state, changed by the world.
    LinkState state{LinkState::Idle};
    std::uint64_t epoch{0};   // changes with every connection attempt and end
    double nextTickDue{0.0};  // when the running connection's next tick is due
    int connectionType{0};
    std::string connectedAs{};  // the text the app connected with
    bool streaming{false};      // EEG blocks are sent
    // The share of EEG blocks left out (every 1/fraction-th block, spread evenly) and the time each block is held
    // back before it is sent; both stay across connections.
    double blockLossFraction{0.0};
    double blockDelaySeconds{0.0};
    bool heldSendPosted{false};  // the world has posted the sending of the first held block

    void SetModel(const AttentionModel& model) { processor_.SetModel(model); }
    void UseReplay(RawEegRecording recording) { replay_.emplace(std::move(recording)); }
    bool replaying() const { return replay_.has_value(); }
    // Plays a recorded session once, from its first row at every connection: a row takes a whole second and only
    // while EEG is streamed (the model plays otherwise), and the processing starts afresh with the first row
    // streamed, as the session's did.
    void UseSessionReplay(std::shared_ptr<const SessionRecording> recording);
    bool replaysSession() const { return session_ != nullptr; }
    // The session's rows played in this connection; true once the last one was.
    std::size_t sessionRow() const { return sessionRow_; }
    bool sessionEnded() const { return session_ != nullptr && sessionRow_ >= session_->size(); }

    // Blocks held back by blockDelaySeconds: when the first is due, and sending those due by `now`.
    std::optional<double> NextHeldBlockDue() const;
    void SendHeldBlocks(double now, const CallbackSet& callbacks);

    // A connection was made at `now`: the device starts afresh in DC mode.
    void BeginConnection(double now);
    // What a device says right after connecting: its version, firmware,
    // battery, direction and the acknowledgement of its start.
    void SendGreeting(const CallbackSet& callbacks);
    // One 200 ms step at `now`.
    void Tick(double now, const CallbackSet& callbacks, const EnvironmentThresholds& thresholds);
    // Carries out a command; returns the acknowledgement, or nothing for a
    // command the device does not know.
    std::optional<std::string> Command(std::string_view command, double now);
    // Starts or ends a firmware update's effect on the version text.
    void ApplyFirmwareUpdate();

    // The environment line: 15 fields, see docs/virtual-headband.md.
    std::string EnvironmentText(const EnvironmentThresholds& thresholds) const;
    void AppendEnvironmentText(std::string& text, const EnvironmentThresholds& thresholds) const;
    LeadOffMode mode() const { return mode_; }
    bool calibrating() const { return calibrating_; }
    int batteryPercent() const;

private:
    void FillTick(std::span<float> tick);
    void SendSecond(const CallbackSet& callbacks, const std::array<float, kBlockValues>& second, const EegSecond& out);
    // The second just processed: sent, left out or held back.
    void DeliverSecond(double now, const CallbackSet& callbacks);
    void SendStatus(double now, const CallbackSet& callbacks, const EnvironmentThresholds& thresholds);
    void SendMagene(const CallbackSet& callbacks);
    std::array<ChannelCondition, kChannelCount> Conditions() const;
    std::string DirectionText() const;
    float Jitter(float fraction);

    DeviceScenario settings_;
    double mainsHz_;
    EegSignalModel model_;
    EegProcessor processor_;
    std::optional<RawEegRecording> replay_{};
    std::size_t replaySecond_{0};
    std::shared_ptr<const SessionRecording> session_{};
    std::size_t sessionRow_{0};
    bool sessionSecond_{false};   // the second being filled is a row of the session
    bool sessionStarted_{false};  // a row was streamed in this connection
    double lossCarry_{0.0};
    // Blocks held back, oldest first, in storage kept for the connection's length (a ring of kHeldBlocks).
    struct HeldBlock {
        double due{0.0};
        std::array<float, kBlockValues> second{};
        EegSecond out{};
    };
    static constexpr std::size_t kHeldBlocks{8};
    std::vector<HeldBlock> held_{};
    std::size_t heldFirst_{0};
    std::size_t heldCount_{0};
    std::mt19937 engine_;
    std::uniform_real_distribution<float> uniform_{-1.0F, 1.0F};

    // The payloads of the kinds sent every step or second, refilled once their
    // receiver has let go, and one text for the texts of a second.
    struct Payloads {
        ReusablePayload<float> tick;
        ReusablePayload<float> raw;
        ReusablePayload<int> rawInt;
        ReusablePayload<float> filtered;
        ReusablePayload<float> bands;
        ReusablePayload<float> bandsRaw;
        ReusablePayload<float> bandsNorm;
        ReusablePayload<bool> contact;
        ReusablePayload<float> impedance;
        ReusablePayload<float> acc;
        ReusablePayload<float> calibration;
        ReusablePayload<int> spo2;
        ReusablePayload<int> pulse;
    };
    Payloads payloads_{};
    platform::JavaString text_{std::string{}};
    std::array<int, kBlockValues> rounded_{};

    std::array<float, kBlockValues> second_{};
    std::array<float, kChannelCount * kSamplesPerTick> tick_{};
    EegSecond out_{};
    bool haveSecond_{false};
    int tickInSecond_{0};
    double connectedAt_{0.0};
    double now_{0.0};
    LeadOffMode mode_{LeadOffMode::DC};
    bool calibrating_{false};
    double calibrationStart_{0.0};
    std::string lastDirection_{};
    int secondsConnected_{0};
    double distanceKm_{0.0};
    double totalDistanceKm_{1520.3};
};

}  // namespace sim

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "sim/CallbackSet.h"
#include "sim/Payloads.h"
#include "sim/RawEegRecording.h"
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

    void SetModel(const AttentionModel& model) { processor_.SetModel(model); }
    void UseReplay(RawEegRecording recording) { replay_.emplace(std::move(recording)); }
    bool replaying() const { return replay_.has_value(); }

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
    void SendSecond(const CallbackSet& callbacks);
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

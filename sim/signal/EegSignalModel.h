#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>

#include "sim/signal/PinkNoise.h"

namespace sim {

inline constexpr std::size_t kChannelCount{4};
inline constexpr std::size_t kSamplesPerSecond{250};
inline constexpr std::size_t kBlockValues{kChannelCount * kSamplesPerSecond};
// One raw unit of the headband's converter, in microvolts.
inline constexpr double kMicrovoltsPerUnit{0.61};
// The converter's limit in raw units: a channel without contact rails here.
inline constexpr float kRailUnits{32767.0F};

// The state of mind the signal follows, each in [0, 1].
struct MindState {
    float attention{0.5F};
    float relaxation{0.5F};
    float workload{0.3F};
};

// What one electrode sees of the world.
struct ChannelCondition {
    bool contact{true};
    double impedanceOhms{5000.0};
    // How strongly blinks show on this channel (0 none, 1 full, frontal).
    double blinkWeight{0.0};
    // Without contact the channel rails at the converter's limit, or reads flat 0.
    bool railWithoutContact{true};
};

// The EEG that four electrodes of one headband would pick up, sample by sample:
// per channel narrowband rhythms (delta 2 Hz, theta 6 Hz, alpha 10 Hz, beta 20 Hz,
// gamma 38 Hz) whose amplitudes follow the mind state, pink background noise,
// electrode noise that grows with impedance, a slowly drifting electrode offset,
// blinks that all channels see at once (weighted, strongest on the frontal
// ones), mains hum that grows once the impedance passes 30 kOhm, and a railing
// or flat line without contact. Output is in raw units of 0.61 uV. Deterministic
// for a seed; no allocation. Owned by one virtual headband, used on its thread.
class EegSignalModel {
public:
    static constexpr double kHumThresholdOhms{30000.0};
    static constexpr std::size_t kWanderSamples{10};

    explicit EegSignalModel(std::uint32_t seed, double sampleRateHz = 250.0);

    // Writes `samplesPerChannel` samples of each channel, channel-major, into
    // `out` (kChannelCount * samplesPerChannel values).
    void Generate(const MindState& mind, const std::array<ChannelCondition, kChannelCount>& channels, double mainsHz,
                  std::size_t samplesPerChannel, std::span<float> out);

    // The amplitudes (uV) of the five rhythms for a mind state, for tests and docs.
    static std::array<double, 5> RhythmAmplitudes(const MindState& mind);
    // The mains hum amplitude (uV) at an impedance.
    static double HumAmplitude(double impedanceOhms);

private:
    struct Rhythm {
        double frequencyHz{0.0};
        double phase{0.0};
        double detune{0.0};    // slow random walk of the frequency, in Hz
        double envelope{1.0};  // slow random walk of the amplitude around 1
    };

    struct Channel {
        explicit Channel(std::uint32_t seed) : noise{seed} {}
        PinkNoise noise;
        std::array<Rhythm, 5> rhythms{};
        double offsetMicrovolts{0.0};
    };

    double NextBlinkSample();

    double sampleRateHz_;
    std::mt19937 engine_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    std::array<Channel, kChannelCount> channels_;
    double mainsPhase_{0.0};
    std::size_t sampleCount_{0};
    std::size_t samplesToNextBlink_{0};
    std::size_t blinkSample_{0};
    bool blinking_{false};
};

}  // namespace sim

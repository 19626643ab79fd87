/*
 * Synthesises raw EEG for four electrodes by adding rhythms, noise, blinks, hum and an offset,
 * sample by sample. Phases, random walks and blink timing live in the object, so consecutive
 * Generate calls join without a seam. One engine draws the start phases, offsets and blink
 * intervals, while each channel has its own noise source. The order of the draws is part of the
 * result: adding or moving one changes the output for a given seed.
 */
#include "sim/signal/EegSignalModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr std::array<double, 5> kRhythmHz{2.0, 6.0, 10.0, 20.0, 38.0};
// How far each rhythm's frequency may wander, so that it stays inside its band.
constexpr std::array<double, 5> kMaxDetuneHz{0.6, 1.2, 1.5, 4.0, 4.0};
constexpr double kPinkMicrovolts{6.0};
constexpr double kBlinkMicrovolts{140.0};
constexpr double kBlinkSeconds{0.3};
constexpr double kMeanBlinkIntervalSeconds{4.0};
constexpr double kMinBlinkIntervalSeconds{1.0};
constexpr double kTwoPi{2.0 * std::numbers::pi};

}  // namespace

// Four noise seeds per model seed keep neighbouring models apart: seed 1 uses 5 to 8, seed 2 uses
// 9 to 12.
EegSignalModel::EegSignalModel(std::uint32_t seed, double sampleRateHz)
    : sampleRateHz_{sampleRateHz},
      engine_{seed},
      channels_{Channel{seed * 4U + 1U}, Channel{seed * 4U + 2U}, Channel{seed * 4U + 3U}, Channel{seed * 4U + 4U}} {
    for (Channel& channel : channels_) {
        for (std::size_t r{0}; r < channel.rhythms.size(); ++r) {
            channel.rhythms[r].frequencyHz = kRhythmHz[r];
            channel.rhythms[r].phase = uniform_(engine_) * kTwoPi;
        }
        // Electrode offsets of a few hundred microvolts, different per electrode.
        channel.offsetMicrovolts = 200.0 + 600.0 * uniform_(engine_);
    }
    samplesToNextBlink_ = static_cast<std::size_t>(kMinBlinkIntervalSeconds * sampleRateHz_);
}

// Levels outside [0, 1] are clamped first. Attention damps alpha: with relaxation 1, alpha is 25
// uV at attention 0 but 3 + 22 * 0.4 = 11.8 uV at attention 1.
std::array<double, 5> EegSignalModel::RhythmAmplitudes(const MindState& mind) {
    const double a{std::clamp(static_cast<double>(mind.attention), 0.0, 1.0)};
    const double r{std::clamp(static_cast<double>(mind.relaxation), 0.0, 1.0)};
    const double w{std::clamp(static_cast<double>(mind.workload), 0.0, 1.0)};
    return {
        6.0,                               // delta
        4.0 + 6.0 * w + 3.0 * (1.0 - a),   // theta: workload and drowsiness
        3.0 + 22.0 * r * (1.0 - 0.6 * a),  // alpha: relaxed, eyes-closed calm
        3.0 + 9.0 * a,                     // beta: focused attention
        1.0 + 2.0 * a,                     // gamma
    };
}

// At 40 kOhm this gives 10 * 0.5 = 5 uV; below the threshold the clamp gives 0, and the cap is
// reached at 830 kOhm.
double EegSignalModel::HumAmplitude(double impedanceOhms) {
    return std::clamp((impedanceOhms - kHumThresholdOhms) / 1000.0 * 0.5, 0.0, 400.0);
}

// Must be called once per sample time, not once per channel, because each call advances the blink
// clock. It counts down the pause, then plays the bump, then draws the next pause.
double EegSignalModel::NextBlinkSample() {
    if (!blinking_) {
        if (samplesToNextBlink_ > 0) {
            --samplesToNextBlink_;
            return 0.0;
        }
        blinking_ = true;
        blinkSample_ = 0;
    }
    const double blinkSamples{kBlinkSeconds * sampleRateHz_};
    // Runs from 0 to 1 over the blink, 75 samples at 250 Hz, and the bump peaks at 140 uV
    // half-way.
    const double t{static_cast<double>(blinkSample_) / blinkSamples};
    ++blinkSample_;
    if (t >= 1.0) {
        blinking_ = false;
        // The minimum plus an exponentially distributed time with a mean of 3 s, so 4 s on
        // average; a draw of 0.5 gives 1 + 3 * 0.693 = 3.08 s. Taking 1 - u keeps the logarithm
        // away from zero, since u can be 0 but not 1.
        const double interval{kMinBlinkIntervalSeconds - (kMeanBlinkIntervalSeconds - kMinBlinkIntervalSeconds) *
                                                             std::log(1.0 - uniform_(engine_))};
        samplesToNextBlink_ = static_cast<std::size_t>(interval * sampleRateHz_);
        return 0.0;
    }
    // A raised-cosine bump: the eyelid's slow positive deflection.
    return kBlinkMicrovolts * 0.5 * (1.0 - std::cos(kTwoPi * t));
}

void EegSignalModel::Generate(const MindState& mind, const std::array<ChannelCondition, kChannelCount>& channels,
                              double mainsHz, std::size_t samplesPerChannel, std::span<float> out) {
    assert(out.size() == kChannelCount * samplesPerChannel && "one run of samples per channel");
    const std::array<double, 5> amplitudes{RhythmAmplitudes(mind)};
    const double dt{1.0 / sampleRateHz_};
    // Slow wandering of frequency and amplitude keeps the rhythms from being
    // pure tones while keeping each one inside its band. It is stepped every
    // kWanderSamples samples: it is slow, and Gaussian numbers are not free.
    const double wanderDt{dt * static_cast<double>(kWanderSamples)};
    // The variance of a random walk grows with time, so its steps scale with the square root of
    // the step time. At 250 Hz that is sqrt(0.04) = 0.2.
    const double walk{std::sqrt(wanderDt)};
    for (std::size_t i{0}; i < samplesPerChannel; ++i) {
        const double blink{NextBlinkSample()};
        const double hum{std::sin(mainsPhase_)};
        // Accumulating phase lets mainsHz change between calls without a jump, and wrapping it
        // keeps its precision in long recordings. All channels share this hum phase.
        mainsPhase_ = std::fmod(mainsPhase_ + kTwoPi * mainsHz * dt, kTwoPi);
        // The counter runs on across calls, so cutting a recording into blocks does not shift the
        // wander steps.
        const bool wander{sampleCount_++ % kWanderSamples == 0};
        for (std::size_t c{0}; c < kChannelCount; ++c) {
            Channel& channel{channels_[c]};
            const ChannelCondition& condition{channels[c]};
            double microvolts{0.0};
            for (std::size_t r{0}; r < channel.rhythms.size(); ++r) {
                Rhythm& rhythm{channel.rhythms[r]};
                if (wander) {
                    // The last term pulls the detune back towards 0, and the clamp sets the hard
                    // limit. The envelope below is drawn back towards 1 in the same way, only
                    // faster.
                    rhythm.detune = std::clamp(
                        rhythm.detune + 0.3 * walk * channel.noise.NextWhite() - 0.05 * rhythm.detune * wanderDt,
                        -kMaxDetuneHz[r], kMaxDetuneHz[r]);
                    rhythm.envelope = std::clamp(rhythm.envelope + 0.2 * walk * channel.noise.NextWhite() +
                                                     0.5 * (1.0 - rhythm.envelope) * wanderDt,
                                                 0.5, 1.5);
                }
                rhythm.phase = std::fmod(rhythm.phase + kTwoPi * (rhythm.frequencyHz + rhythm.detune) * dt, kTwoPi);
                microvolts += amplitudes[r] * rhythm.envelope * std::sin(rhythm.phase);
            }
            microvolts += kPinkMicrovolts * channel.noise.Next();
            // Thermal noise of the electrode grows with the square root of its impedance.
            microvolts += 0.02 * std::sqrt(std::max(condition.impedanceOhms, 0.0)) * channel.noise.NextWhite();
            microvolts += condition.blinkWeight * blink;
            microvolts += HumAmplitude(condition.impedanceOhms) * hum;
            if (wander) {
                // The offset has no pull towards a centre; only the clamp bounds its drift.
                channel.offsetMicrovolts =
                    std::clamp(channel.offsetMicrovolts + 2.0 * walk * channel.noise.NextWhite(), -2000.0, 2000.0);
            }
            microvolts += channel.offsetMicrovolts;

            float units{static_cast<float>(microvolts / kMicrovoltsPerUnit)};
            // Contact is applied last, so phases, noise and drift advance without it too, and the
            // signal resumes in step when contact returns.
            if (!condition.contact) {
                units = condition.railWithoutContact ? kRailUnits : 0.0F;
            }
            // Samples are made time by time but stored channel by channel: with 250 per channel,
            // sample 3 of channel 2 goes to index 503.
            out[c * samplesPerChannel + i] = std::clamp(units, -kRailUnits, kRailUnits);
        }
    }
}

}  // namespace sim

#pragma once

#include <array>
#include <optional>
#include <span>

#include "sim/signal/AttentionModel.h"
#include "sim/signal/BandPowers.h"
#include "sim/signal/EegFilter.h"
#include "sim/signal/EegSignalModel.h"
#include "sim/signal/WelchSpectrum.h"

namespace sim {

// Everything the headband computes from one second of EEG.
struct EegSecond {
    std::array<float, kBlockValues> filtered{};
    // Relative band powers, index channel * 5 + band.
    std::array<float, kChannelCount * kBandCount> bands{};
    // The nine raw and normalised values per channel, index channel * 9 + k.
    std::array<float, kChannelCount * kSpectralValueCount> rawValues{};
    std::array<float, kChannelCount * kSpectralValueCount> normalisedValues{};
    float attention{0.0F};
    float relaxation{0.0F};
    float workload{0.0F};
    // The environment readings per channel: the gamma share of the 1-45 Hz power,
    // the mean of the raw second in uV (the electrode's offset), and the share of
    // the mains (+-2 Hz around it) in the 1-45 Hz plus mains power.
    std::array<float, kChannelCount> gammaShare{};
    std::array<float, kChannelCount> meanMicrovolts{};
    std::array<float, kChannelCount> mainsShare{};
    // At least one channel carried a signal (not flat or railing).
    bool anySignal{false};
};

// The headband's processing of its EEG, one second at a time: the display
// filter per channel (1-45 Hz band-pass and mains notch), Welch's spectrum of
// the last two seconds per channel (250-sample Hann segments, half overlapping,
// so 1 Hz bins), the band matrix, the raw and normalised 4 x 9 matrices and the
// three mental-state indices, which are smoothed over the seconds of a
// recording (each second moves them half-way to the second's own value). Blocks are four channels of 250 raw values
// (0.61 uV units), channel-major. Process does not allocate once constructed.
// Owned by one virtual headband and used on its thread only.
class EegProcessor {
public:
    static constexpr std::size_t kHistorySeconds{2};
    static constexpr float kIndexSmoothing{0.5F};

    explicit EegProcessor(double mainsHz = 50.0);

    void SetMainsHz(double mainsHz);
    void SetModel(AttentionModel model) { model_.emplace(std::move(model)); }
    bool HasModel() const { return model_.has_value(); }

    // Processes the next second of a continuous recording.
    void Process(std::span<const float> block, EegSecond& out);
    // The attention of one block taken on its own (recorded samples handed in
    // from outside): no filter state or history is used or changed. 0 without
    // a model or without signal.
    float AttentionOf(std::span<const float> block);
    // Forgets the filter states and the history (a new connection).
    void Reset();

private:
    static constexpr std::size_t kHistoryLength{kHistorySeconds * kSamplesPerSecond};

    // Spectral values of one channel's samples; returns whether it had a signal.
    bool AnalyseChannel(std::span<const float> samples, std::size_t channel, EegSecond& out);
    void Indices(EegSecond& out);
    void Smooth(EegSecond& out);

    std::array<EegFilter, kChannelCount> filters_{};
    WelchSpectrum welch_{kSamplesPerSecond, kSamplesPerSecond / 2, static_cast<double>(kSamplesPerSecond)};
    std::array<std::array<float, kHistoryLength>, kChannelCount> history_{};
    std::size_t secondsInHistory_{0};
    std::array<float, kSamplesPerSecond / 2 + 1> psd_{};
    std::optional<AttentionModel> model_{};
    double mainsHz_{50.0};
    bool smoothing_{false};
    float attention_{0.0F};
    float relaxation_{0.0F};
    float workload_{0.0F};
};

}  // namespace sim

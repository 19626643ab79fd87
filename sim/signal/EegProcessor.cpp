/*
 * Turns each one-second block into filtered samples, spectral values and mental-state indices.
 * Process filters every channel, appends the raw samples to a history, analyses that history and
 * then computes and smooths the indices, in that order. The spectra come from the raw samples, so
 * the display filter changes neither the band powers nor the mains share. AttentionOf shares the
 * analysis but leaves filters, history and smoothing alone.
 */
#include "sim/signal/EegProcessor.h"

#include <algorithm>
#include <cassert>

#include "sim/signal/MentalStateIndices.h"

namespace sim {

namespace {
// Power goes with the square of amplitude: 0.61 * 0.61 = 0.3721 uV^2 per squared raw unit.
constexpr double kPowerScale{kMicrovoltsPerUnit * kMicrovoltsPerUnit};
}

EegProcessor::EegProcessor(double mainsHz) { SetMainsHz(mainsHz); }

// Restarts the filters, but keeps the sample history and the smoothed indices.
void EegProcessor::SetMainsHz(double mainsHz) {
    mainsHz_ = mainsHz;
    for (EegFilter& filter : filters_) {
        filter.SetMainsHz(mainsHz);
    }
}

void EegProcessor::Reset() {
    for (EegFilter& filter : filters_) {
        filter.Reset();
    }
    // The old samples stay in the arrays; a count of zero keeps them out of the next analysis.
    secondsInHistory_ = 0;
    smoothing_ = false;
}

void EegProcessor::Smooth(EegSecond& out) {
    if (!out.anySignal) {
        // A second without signal says nothing about the mind: start afresh.
        smoothing_ = false;
        return;
    }
    if (!smoothing_) {
        attention_ = out.attention;
        relaxation_ = out.relaxation;
        workload_ = out.workload;
        smoothing_ = true;
    } else {
        // A held value of 0.4 and a new one of 0.8 give 0.6, and another 0.8 gives 0.7.
        attention_ += kIndexSmoothing * (out.attention - attention_);
        relaxation_ += kIndexSmoothing * (out.relaxation - relaxation_);
        workload_ += kIndexSmoothing * (out.workload - workload_);
    }
    out.attention = attention_;
    out.relaxation = relaxation_;
    out.workload = workload_;
}

bool EegProcessor::AnalyseChannel(std::span<const float> samples, std::size_t channel, EegSecond& out) {
    welch_.Compute(samples, psd_);
    const double binHz{welch_.BinHz()};
    const bool signal{RelativeBandPowers(
        psd_, binHz, std::span<float, kBandCount>{out.bands.data() + channel * kBandCount, kBandCount})};
    SpectralValues(psd_, binHz, kPowerScale,
                   std::span<float, kSpectralValueCount>{out.rawValues.data() + channel * kSpectralValueCount,
                                                         kSpectralValueCount},
                   std::span<float, kSpectralValueCount>{out.normalisedValues.data() + channel * kSpectralValueCount,
                                                         kSpectralValueCount});
    // Ranges are half-open, so at 50 Hz with 1 Hz bins [48, 53) takes bins 48 to 52. This lies
    // above the 1-45 Hz range, so adding the two powers counts no bin twice.
    const double mains{BandPower(psd_, binHz, {mainsHz_ - 2.0, mainsHz_ + 3.0})};
    const double total{BandPower(psd_, binHz, kTotalRange)};
    out.gammaShare[channel] = out.bands[channel * kBandCount + 4];
    out.mainsShare[channel] = total + mains > kSilentPower ? static_cast<float>(mains / (total + mains)) : 0.0F;
    double sum{0.0};
    // The samples may span two seconds, but the offset is reported for the newest one only.
    const std::span<const float> last{samples.last(kSamplesPerSecond)};
    for (const float x : last) {
        sum += x;
    }
    out.meanMicrovolts[channel] = static_cast<float>(sum / static_cast<double>(last.size()) * kMicrovoltsPerUnit);
    return signal;
}

void EegProcessor::Indices(EegSecond& out) {
    const AttentionModel::Features features{AttentionFeatures(out.bands)};
    // Without signal or model the attention is exactly 0, whereas the other two indices are still
    // computed from the bands, which are then zero for a silent channel.
    out.attention = (out.anySignal && model_) ? model_->Attention(features) : 0.0F;
    out.relaxation = RelaxationIndex(features);
    out.workload = WorkloadIndex(features);
}

void EegProcessor::Process(std::span<const float> block, EegSecond& out) {
    assert(block.size() == kBlockValues && "a block is four channels of one second");
    out.anySignal = false;
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        const std::span<const float> samples{block.subspan(c * kSamplesPerSecond, kSamplesPerSecond)};
        filters_[c].Process(samples, std::span<float>{out.filtered.data() + c * kSamplesPerSecond, kSamplesPerSecond});

        // The history keeps the newest seconds at its end.
        std::array<float, kHistoryLength>& history{history_[c]};
        std::copy(history.begin() + kSamplesPerSecond, history.end(), history.begin());
        std::copy(samples.begin(), samples.end(), history.end() - kSamplesPerSecond);
    }
    // In the first second after a reset only 250 samples are valid; analysing the full length
    // would mix in stale ones.
    secondsInHistory_ = std::min(secondsInHistory_ + 1, kHistorySeconds);
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        const std::span<const float> recent{
            std::span<const float>{history_[c]}.last(secondsInHistory_ * kSamplesPerSecond)};
        // The call stands left of the || so that short-circuiting cannot skip the analysis of
        // later channels.
        out.anySignal = AnalyseChannel(recent, c, out) || out.anySignal;
    }
    Indices(out);
    Smooth(out);
}

// Overwrites the shared spectrum buffer psd_, which Process refills before reading, so calls may
// be interleaved on the same thread.
float EegProcessor::AttentionOf(std::span<const float> block) {
    assert(block.size() == kBlockValues && "a block is four channels of one second");
    EegSecond scratch{};
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        scratch.anySignal =
            AnalyseChannel(block.subspan(c * kSamplesPerSecond, kSamplesPerSecond), c, scratch) || scratch.anySignal;
    }
    Indices(scratch);
    return scratch.attention;
}

}  // namespace sim

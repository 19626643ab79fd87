/*
 * Reduces one channel's power density to band powers. BandPower sums the bins of a range, and the
 * other two functions build on it to give fractions of a total and the raw and normalised rows.
 * Both compare their total with kSilentPower before dividing, so a flat line gives zeros and not
 * ratios of rounding noise. Nothing is kept between calls.
 */
#include "sim/signal/BandPowers.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Bin k is in the range when its centre frequency k * binHz lies in [low, high).
// A small tolerance keeps integer edges exact despite rounding of binHz.
bool InRange(std::size_t k, double binHz, FrequencyRange range) {
    // With 1 Hz bins, bin 4 fails 4 < 4 - 1e-9 for delta and passes 4 >= 4 - 1e-9 for theta, so a
    // shared edge is counted once.
    const double f{static_cast<double>(k) * binHz};
    constexpr double kEdge{1e-9};
    return f >= range.lowHz - kEdge && f < range.highHz - kEdge;
}

}  // namespace

double BandPower(std::span<const float> psd, double binHz, FrequencyRange range) {
    double sum{0.0};
    for (std::size_t k{0}; k < psd.size(); ++k) {
        if (InRange(k, binHz, range)) {
            sum += psd[k];
        }
    }
    return sum * binHz;
}

bool RelativeBandPowers(std::span<const float> psd, double binHz, std::span<float, kBandCount> out) {
    std::array<double, kBandCount> powers{};
    double total{0.0};
    for (std::size_t b{0}; b < kBandCount; ++b) {
        powers[b] = BandPower(psd, binHz, kBands[b]);
        total += powers[b];
    }
    if (total < kSilentPower) {
        std::fill(out.begin(), out.end(), 0.0F);
        return false;
    }
    for (std::size_t b{0}; b < kBandCount; ++b) {
        out[b] = static_cast<float>(powers[b] / total);
    }
    return true;
}

void SpectralValues(std::span<const float> psd, double binHz, double powerScale,
                    std::span<float, kSpectralValueCount> raw, std::span<float, kSpectralValueCount> normalised) {
    const double total{BandPower(psd, binHz, kTotalRange) * powerScale};
    if (total < kSilentPower) {
        std::fill(raw.begin(), raw.end(), 0.0F);
        std::fill(normalised.begin(), normalised.end(), 0.0F);
        return;
    }
    for (std::size_t k{0}; k < kSubBands.size(); ++k) {
        const double power{BandPower(psd, binHz, kSubBands[k]) * powerScale};
        raw[k] = static_cast<float>(power);
        normalised[k] = static_cast<float>(power / total);
    }
    raw[8] = static_cast<float>(total);

    double entropy{0.0};
    std::size_t bins{0};
    // Takes the scale and bin width out again, leaving the plain sum of the bins, so that the p
    // values add up to 1.
    const double binTotal{total / (powerScale * binHz)};
    for (std::size_t k{0}; k < psd.size(); ++k) {
        if (!InRange(k, binHz, kTotalRange)) {
            continue;
        }
        ++bins;
        const double p{psd[k] / binTotal};
        // An empty bin adds nothing, and log(0) would turn the sum into NaN.
        if (p > 0.0) {
            entropy -= p * std::log(p);
        }
    }
    // A flat density over n bins has entropy log(n), hence the divisor; a single bin would divide
    // by log(1) = 0.
    normalised[8] =
        bins > 1 ? static_cast<float>(std::clamp(entropy / std::log(static_cast<double>(bins)), 0.0, 1.0)) : 0.0F;
}

}  // namespace sim

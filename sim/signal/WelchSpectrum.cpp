/*
 * Estimates a power spectrum by averaging the windowed FFTs of overlapping segments. The
 * constructor works out the window, the scale and the FFT tables once. Compute then takes each
 * segment through segment_, spectrum_ and accumulated_, and applies the scale only after the last
 * one.
 */
#include "sim/signal/WelchSpectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace sim {

WelchSpectrum::WelchSpectrum(std::size_t segmentLength, std::size_t hop, double sampleRateHz)
    : segmentLength_{segmentLength}, hop_{hop}, sampleRateHz_{sampleRateHz} {
    assert(segmentLength_ >= 4 && segmentLength_ % 2 == 0 && "the real FFT needs an even length");
    assert(hop_ > 0 && hop_ <= segmentLength_ && "segments must advance and not leave gaps");
    window_.resize(segmentLength_);
    double windowEnergy{0.0};
    for (std::size_t i{0}; i < segmentLength_; ++i) {
        // The periodic Hann window, which is the one that tiles at 50 % overlap.
        const double w{0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                            static_cast<double>(segmentLength_))};
        window_[i] = static_cast<float>(w);
        windowEnergy += w * w;
    }
    // Dividing by the window's energy makes up for the power the taper removes: the squares of a
    // periodic Hann window add up to 3/8 of its length, 93.75 for 250 samples.
    densityScale_ = 1.0 / (sampleRateHz_ * windowEnergy);
    segment_.resize(segmentLength_);
    accumulated_.resize(BinCount());
    spectrum_.resize(BinCount());

    // KISS FFT places its tables in memory we hand it, so its lifetime is ours.
    std::size_t bytes{0};
    // Given no memory, this call only reports in `bytes` how much it needs.
    kiss_fftr_alloc(static_cast<int>(segmentLength_), 0, nullptr, &bytes);
    // Units of max_align_t keep the tables aligned, and the extra one covers the remainder of the
    // division.
    configMemory_.resize(bytes / sizeof(std::max_align_t) + 1);
    std::size_t available{configMemory_.size() * sizeof(std::max_align_t)};
    config_ = kiss_fftr_alloc(static_cast<int>(segmentLength_), 0, configMemory_.data(), &available);
    assert(config_ != nullptr && "KISS FFT rejected the segment length");
}

std::size_t WelchSpectrum::Compute(std::span<const float> samples, std::span<float> psd) {
    assert(psd.size() == BinCount() && "the density has one value per bin");
    std::fill(accumulated_.begin(), accumulated_.end(), 0.0);
    std::size_t segments{0};
    // With the default lengths, 500 samples give three segments, starting at 0, 125 and 250.
    for (std::size_t start{0}; start + segmentLength_ <= samples.size(); start += hop_) {
        const std::span<const float> part{samples.subspan(start, segmentLength_)};
        double mean{0.0};
        for (const float x : part) {
            mean += x;
        }
        // Without removing the mean, a constant offset would leak through the window into the bins
        // next to DC.
        mean /= static_cast<double>(segmentLength_);
        for (std::size_t i{0}; i < segmentLength_; ++i) {
            segment_[i] = static_cast<float>((part[i] - mean) * window_[i]);
        }
        kiss_fftr(config_, segment_.data(), spectrum_.data());
        for (std::size_t k{0}; k < spectrum_.size(); ++k) {
            const double re{spectrum_[k].r};
            const double im{spectrum_[k].i};
            accumulated_[k] += re * re + im * im;
        }
        ++segments;
    }
    if (segments == 0) {
        std::fill(psd.begin(), psd.end(), 0.0F);
        return 0;
    }
    const double scale{densityScale_ / static_cast<double>(segments)};
    const std::size_t last{BinCount() - 1};
    for (std::size_t k{0}; k <= last; ++k) {
        // One-sided: every bin but DC and Nyquist also carries its negative twin.
        const double twin{(k == 0 || k == last) ? 1.0 : 2.0};
        psd[k] = static_cast<float>(accumulated_[k] * scale * twin);
    }
    return segments;
}

}  // namespace sim

#pragma once

#include <kiss_fftr.h>

#include <cstddef>
#include <span>
#include <vector>

namespace sim {

// Power spectral density by Welch's method: the signal is cut into segments of
// `segmentLength` samples that overlap by `segmentLength - hop`; each segment
// has its mean removed, is weighted with a Hann window and transformed with a
// real FFT (KISS FFT); the periodograms are averaged and scaled to a one-sided
// density in units squared per hertz, so that summing bins times BinHz() gives
// the signal's power in that range. All buffers are made in the constructor:
// Compute does not allocate. One instance per user; not thread-safe.
class WelchSpectrum {
public:
    explicit WelchSpectrum(std::size_t segmentLength = 250, std::size_t hop = 125, double sampleRateHz = 250.0);
    WelchSpectrum(const WelchSpectrum&) = delete;
    WelchSpectrum& operator=(const WelchSpectrum&) = delete;

    std::size_t SegmentLength() const { return segmentLength_; }
    std::size_t BinCount() const { return segmentLength_ / 2 + 1; }
    double BinHz() const { return sampleRateHz_ / static_cast<double>(segmentLength_); }

    // Writes BinCount() density values into `psd` and returns the number of
    // segments averaged; 0 (and a zeroed `psd`) when `samples` is shorter than
    // one segment. Samples past the last whole segment are not used.
    std::size_t Compute(std::span<const float> samples, std::span<float> psd);

private:
    std::size_t segmentLength_;
    std::size_t hop_;
    double sampleRateHz_;
    double densityScale_{0.0};
    std::vector<float> window_;
    std::vector<float> segment_;
    std::vector<double> accumulated_;
    std::vector<kiss_fft_cpx> spectrum_;
    std::vector<std::max_align_t> configMemory_;
    kiss_fftr_cfg config_{nullptr};  // lives inside configMemory_
};

}  // namespace sim

#pragma once

#include <array>
#include <span>

namespace sim {

// A half-open frequency range [lowHz, highHz).
struct FrequencyRange {
    double lowHz{0.0};
    double highHz{0.0};
};

inline constexpr std::size_t kBandCount{5};
inline constexpr std::size_t kSpectralValueCount{9};

// The five bands of the band matrix, by band index 0 delta to 4 gamma.
inline constexpr std::array<FrequencyRange, kBandCount> kBands{{
    {1.0, 4.0},    // delta
    {4.0, 8.0},    // theta
    {8.0, 13.0},   // alpha
    {13.0, 30.0},  // beta
    {30.0, 45.0},  // gamma
}};

// The eight sub-bands of the raw and normalised 4 x 9 matrices (values 0 to 7);
// value 8 is about the whole 1-45 Hz range (docs/virtual-headband.md).
inline constexpr std::array<FrequencyRange, kSpectralValueCount - 1> kSubBands{{
    {1.0, 4.0},    // 0 delta
    {4.0, 8.0},    // 1 theta
    {8.0, 10.0},   // 2 low alpha
    {10.0, 13.0},  // 3 high alpha
    {13.0, 20.0},  // 4 low beta
    {20.0, 30.0},  // 5 high beta
    {30.0, 38.0},  // 6 low gamma
    {38.0, 45.0},  // 7 high gamma
}};

inline constexpr FrequencyRange kTotalRange{1.0, 45.0};

// Below this power (in the density's units squared) a channel counts as silent:
// a flat or railing line, whose relative values would be noise over noise.
inline constexpr double kSilentPower{1e-6};

// Power in `range`: the density bins whose centre lies in the range, times the
// bin width.
double BandPower(std::span<const float> psd, double binHz, FrequencyRange range);

// The five band powers as fractions of their sum (they add up to 1), or zeros
// for a silent channel. Returns false for a silent channel.
bool RelativeBandPowers(std::span<const float> psd, double binHz, std::span<float, kBandCount> out);

// The nine raw and nine normalised values of one channel. `powerScale` turns the
// density's units squared into microvolts squared. Raw: values 0-7 are the
// sub-band powers in uV^2, value 8 the total 1-45 Hz power in uV^2. Normalised:
// values 0-7 are the sub-band powers as fractions of the total, value 8 the
// spectral entropy of the 1-45 Hz density divided by its maximum (0 for one
// pure tone, 1 for a flat spectrum). A silent channel gives zeros.
void SpectralValues(std::span<const float> psd, double binHz, double powerScale,
                    std::span<float, kSpectralValueCount> raw, std::span<float, kSpectralValueCount> normalised);

}  // namespace sim

#pragma once

#include <cstdint>
#include <random>

namespace sim {

// Gaussian noise with a 1/f power spectrum (-3 dB per octave), from white
// noise through the usual bank of one-pole filters. Deterministic for a seed.
// One instance per channel; not thread-safe.
class PinkNoise {
public:
    explicit PinkNoise(std::uint32_t seed);

    // The next sample; its standard deviation is about 1 over 1-45 Hz at 250 Hz.
    float Next();
    // White Gaussian noise from the same generator, standard deviation 1.
    float NextWhite();

private:
    std::mt19937 engine_;
    std::normal_distribution<float> white_{0.0F, 1.0F};
    float b0_{0.0F};
    float b1_{0.0F};
    float b2_{0.0F};
    float b3_{0.0F};
    float b4_{0.0F};
    float b5_{0.0F};
    float b6_{0.0F};
};

}  // namespace sim

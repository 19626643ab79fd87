#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace sim::test {

// A sine of `amplitude` at `frequencyHz`, sampled at 250 Hz, starting at sample `start`.
inline std::vector<float> Sine(double frequencyHz, double amplitude, std::size_t count, std::size_t start = 0) {
    std::vector<float> samples(count);
    for (std::size_t i{0}; i < count; ++i) {
        samples[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * static_cast<double>(start + i) / 250.0));
    }
    return samples;
}

inline std::vector<float> WhiteNoise(double sigma, std::size_t count, std::uint32_t seed) {
    std::mt19937 engine{seed};
    std::normal_distribution<float> normal{0.0F, static_cast<float>(sigma)};
    std::vector<float> samples(count);
    for (float& s : samples) {
        s = normal(engine);
    }
    return samples;
}

inline double Rms(const float* samples, std::size_t count) {
    double sum{0.0};
    for (std::size_t i{0}; i < count; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(count));
}

// Four channels of one second, channel-major, every channel the same second of
// `perChannel` (which holds the whole recording) starting at `second`.
inline std::vector<float> Block(const std::vector<float>& perChannel, std::size_t second) {
    std::vector<float> block(1000);
    for (std::size_t c{0}; c < 4; ++c) {
        for (std::size_t i{0}; i < 250; ++i) {
            block[c * 250 + i] = perChannel[second * 250 + i];
        }
    }
    return block;
}

}  // namespace sim::test

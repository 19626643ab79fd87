#pragma once

#include <span>

namespace sim {

// One second-order IIR section in transposed direct form II, the building block
// of the virtual headband's filters. It keeps its two state values between
// calls, so consecutive blocks of one channel filter as one continuous signal.
// Plain data, no allocation; owned by the filter chain of one channel.
class Biquad {
public:
    Biquad() = default;

    // Butterworth-style sections from the usual bilinear-transform designs.
    // `q` is the section's quality factor (1/sqrt(2) for a maximally flat pair).
    static Biquad HighPass(double cutoffHz, double sampleRateHz, double q);
    static Biquad LowPass(double cutoffHz, double sampleRateHz, double q);
    // A notch at `centreHz`; a larger q makes the notch narrower.
    static Biquad Notch(double centreHz, double sampleRateHz, double q);

    float Process(float x);
    // Filters `in` into `out` (the same length; they may be the same buffer).
    void Process(std::span<const float> in, std::span<float> out);
    void Reset();
    // Sets the state as if `x` had been the input forever, so that a signal that
    // starts at a large offset does not ring through the first seconds.
    // Returns the section's steady output for that input.
    float Prime(float x);

    // The magnitude of the section's response at `frequencyHz`, for tests.
    double Magnitude(double frequencyHz, double sampleRateHz) const;

private:
    Biquad(double b0, double b1, double b2, double a1, double a2);

    double b0_{1.0};
    double b1_{0.0};
    double b2_{0.0};
    double a1_{0.0};
    double a2_{0.0};
    double z1_{0.0};
    double z2_{0.0};
};

}  // namespace sim

#pragma once

#include <array>
#include <span>

#include "sim/signal/Biquad.h"

namespace sim {

// The display filter of one EEG channel: a 1-45 Hz band-pass (fourth-order
// Butterworth high-pass and low-pass) followed by a notch at the mains
// frequency. The headband runs one per channel and feeds it every block of that
// channel in order; the first sample primes the state so that the electrode's
// offset does not ring through the first seconds. No allocation.
class EegFilter {
public:
    static constexpr double kLowCutHz{1.0};
    static constexpr double kHighCutHz{45.0};
    static constexpr double kNotchQ{8.0};

    EegFilter() : EegFilter{250.0, 50.0} {}
    EegFilter(double sampleRateHz, double mainsHz);

    // Filters `in` into `out` (same length, may alias).
    void Process(std::span<const float> in, std::span<float> out);
    // Switches the notch to another mains frequency (50 or 60 Hz) and restarts.
    void SetMainsHz(double mainsHz);
    void Reset();

    // The chain's magnitude response at `frequencyHz`, for tests.
    double Magnitude(double frequencyHz) const;

private:
    void Design();

    double sampleRateHz_;
    double mainsHz_;
    std::array<Biquad, 5> sections_{};
    bool primed_{false};
};

}  // namespace sim

/*
 * Chains five biquads into one channel filter: two high-pass, two low-pass and a notch, each fed
 * with the output of the one before. The first sample after a design or a reset primes the chain,
 * and later blocks continue from the state left behind.
 */
#include "sim/signal/EegFilter.h"

#include <cassert>

namespace sim {

namespace {
// Quality factors of the two sections of a fourth-order Butterworth filter.
constexpr double kButterworthQ1{0.54119610};
// At the cutoff each section's gain equals its Q, and 0.5412 * 1.3066 = 0.7071, the -3 dB point of
// a Butterworth filter.
constexpr double kButterworthQ2{1.30656296};
}  // namespace

EegFilter::EegFilter(double sampleRateHz, double mainsHz) : sampleRateHz_{sampleRateHz}, mainsHz_{mainsHz} { Design(); }

void EegFilter::Design() {
    sections_[0] = Biquad::HighPass(kLowCutHz, sampleRateHz_, kButterworthQ1);
    sections_[1] = Biquad::HighPass(kLowCutHz, sampleRateHz_, kButterworthQ2);
    sections_[2] = Biquad::LowPass(kHighCutHz, sampleRateHz_, kButterworthQ1);
    sections_[3] = Biquad::LowPass(kHighCutHz, sampleRateHz_, kButterworthQ2);
    sections_[4] = Biquad::Notch(mainsHz_, sampleRateHz_, kNotchQ);
    // The sections were replaced by new ones with zero state, so they must be primed again.
    primed_ = false;
}

void EegFilter::Process(std::span<const float> in, std::span<float> out) {
    assert(in.size() == out.size() && "the filter writes a block of the input's length");
    if (in.empty()) {
        return;
    }
    if (!primed_) {
        float x{in[0]};
        // Each section is primed with the steady output of the previous one, not with the raw
        // sample; after the first high-pass that is about 0.
        for (Biquad& section : sections_) {
            x = section.Prime(x);
        }
        primed_ = true;
    }
    for (std::size_t i{0}; i < in.size(); ++i) {
        float x{in[i]};
        for (Biquad& section : sections_) {
            x = section.Process(x);
        }
        out[i] = x;
    }
}

void EegFilter::SetMainsHz(double mainsHz) {
    mainsHz_ = mainsHz;
    Design();
}

void EegFilter::Reset() {
    for (Biquad& section : sections_) {
        section.Reset();
    }
    primed_ = false;
}

double EegFilter::Magnitude(double frequencyHz) const {
    double magnitude{1.0};
    for (const Biquad& section : sections_) {
        magnitude *= section.Magnitude(frequencyHz, sampleRateHz_);
    }
    return magnitude;
}

}  // namespace sim

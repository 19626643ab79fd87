/*
 * Designs second-order filter sections and runs samples through them. The three factories compute
 * coefficients already divided by a0, so Process needs no division. Two state values carry the
 * past from sample to sample, which is why one object must see one signal in order. Prime or Reset
 * sets that state before a new signal starts.
 */
#include "sim/signal/Biquad.h"

#include <cassert>
#include <cmath>
#include <complex>
#include <numbers>

namespace sim {

Biquad::Biquad(double b0, double b1, double b2, double a1, double a2) : b0_{b0}, b1_{b1}, b2_{b2}, a1_{a1}, a2_{a2} {}

Biquad Biquad::HighPass(double cutoffHz, double sampleRateHz, double q) {
    const double w0{2.0 * std::numbers::pi * cutoffHz / sampleRateHz};
    const double alpha{std::sin(w0) / (2.0 * q)};
    const double cosW0{std::cos(w0)};
    const double a0{1.0 + alpha};
    return Biquad{(1.0 + cosW0) / 2.0 / a0, -(1.0 + cosW0) / a0, (1.0 + cosW0) / 2.0 / a0, -2.0 * cosW0 / a0,
                  (1.0 - alpha) / a0};
}

Biquad Biquad::LowPass(double cutoffHz, double sampleRateHz, double q) {
    const double w0{2.0 * std::numbers::pi * cutoffHz / sampleRateHz};
    const double alpha{std::sin(w0) / (2.0 * q)};
    const double cosW0{std::cos(w0)};
    const double a0{1.0 + alpha};
    return Biquad{(1.0 - cosW0) / 2.0 / a0, (1.0 - cosW0) / a0, (1.0 - cosW0) / 2.0 / a0, -2.0 * cosW0 / a0,
                  (1.0 - alpha) / a0};
}

Biquad Biquad::Notch(double centreHz, double sampleRateHz, double q) {
    const double w0{2.0 * std::numbers::pi * centreHz / sampleRateHz};
    const double alpha{std::sin(w0) / (2.0 * q)};
    const double cosW0{std::cos(w0)};
    const double a0{1.0 + alpha};
    return Biquad{1.0 / a0, -2.0 * cosW0 / a0, 1.0 / a0, -2.0 * cosW0 / a0, (1.0 - alpha) / a0};
}

float Biquad::Process(float x) {
    const double in{x};
    const double y{b0_ * in + z1_};
    // This needs the old z2_, so it must run before z2_ is overwritten.
    z1_ = b1_ * in - a1_ * y + z2_;
    z2_ = b2_ * in - a2_ * y;
    return static_cast<float>(y);
}

void Biquad::Process(std::span<const float> in, std::span<float> out) {
    assert(in.size() == out.size() && "a biquad filters a block into one of the same length");
    for (std::size_t i{0}; i < in.size(); ++i) {
        out[i] = Process(in[i]);
    }
}

void Biquad::Reset() {
    z1_ = 0.0;
    z2_ = 0.0;
}

float Biquad::Prime(float x) {
    const double in{x};
    // For a constant input the output settles at the input times the response at 0 Hz, which is
    // this quotient. The two states then follow from solving the equations in Process for an
    // unchanging y. For a high-pass the b values sum to zero, so an offset of 500 primes to an
    // output of about 0.
    const double gain{(b0_ + b1_ + b2_) / (1.0 + a1_ + a2_)};
    const double y{gain * in};
    z1_ = y - b0_ * in;
    z2_ = b2_ * in - a2_ * y;
    return static_cast<float>(y);
}

double Biquad::Magnitude(double frequencyHz, double sampleRateHz) const {
    const double w{2.0 * std::numbers::pi * frequencyHz / sampleRateHz};
    // A delay of one sample is a rotation by -w, so the transfer function is evaluated on the unit
    // circle.
    const std::complex<double> z1{std::polar(1.0, -w)};
    const std::complex<double> z2{z1 * z1};
    const std::complex<double> num{b0_ + b1_ * z1 + b2_ * z2};
    const std::complex<double> den{1.0 + a1_ * z1 + a2_ * z2};
    return std::abs(num / den);
}

}  // namespace sim

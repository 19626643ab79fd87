#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/Result.h"
#include "sim/signal/BandPowers.h"

namespace sim {

// The attention model of the virtual headband: a support-vector machine with a
// radial-basis kernel over the attention features (AttentionFeatures below).
//   f(x) = sum_i alpha_i * exp(-gamma * |x - sv_i|^2) + bias
//   attention = 1 / (1 + exp(-f(x)))
// The support vectors arrive flattened, row by row, `kFeatureCount` values per
// vector; `alpha` holds one signed coefficient per vector; `bias` holds the bias
// and, optionally, gamma as its second value (kDefaultGamma otherwise). The model
// ships as three text assets of comma-separated numbers and can be replaced
// while running. A plain value type; Decide and Attention do not allocate.
class AttentionModel {
public:
    static constexpr std::size_t kFeatureCount{kBandCount};
    static constexpr double kDefaultGamma{20.0};

    using Features = std::array<float, kFeatureCount>;

    // Checks the shapes and that every number is finite (gamma also positive).
    static runtime::Result<AttentionModel> Create(std::span<const double> supportVectors, std::span<const double> alpha,
                                                  std::span<const double> bias);
    // The same from the three asset texts; fields that are not numbers are
    // reported as a failure, not dropped, so that a damaged asset is noticed.
    static runtime::Result<AttentionModel> FromTexts(std::string_view supportVectors, std::string_view alpha,
                                                     std::string_view bias);

    double Decide(const Features& features) const;
    // The decision squashed into (0, 1).
    float Attention(const Features& features) const;

    std::size_t SupportVectorCount() const { return alpha_.size(); }
    double gamma() const { return gamma_; }

private:
    AttentionModel() = default;

    std::vector<double> supportVectors_{};
    std::vector<double> alpha_{};
    double bias_{0.0};
    double gamma_{kDefaultGamma};
};

// Parses a text of numbers separated by ",", ignoring white space and line
// ends around them. Fails on the first field that is not a number.
runtime::Result<std::vector<double>> ParseNumberList(std::string_view text);

// The attention features of one second, from the band matrix (channel-major,
// four rows of five relative powers): value 0 is the delta share, values 1-4 are
// theta, alpha, beta and gamma as shares of their own sum, each averaged over
// the channels that carry a signal (a row that is not all zeros). Keeping delta
// apart means a blink, which lives in delta, moves value 0 only. No channel with
// a signal gives zeros.
AttentionModel::Features AttentionFeatures(std::span<const float> bands);

}  // namespace sim

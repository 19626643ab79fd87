/*
 * Turns three texts of comma-separated numbers into a checked kernel model and scores feature
 * vectors with it. FromTexts parses each text with ParseNumberList and passes the lists to Create,
 * which makes the checks on shape and values. Decide makes none of its own and relies on Create
 * having accepted the arrays. AttentionFeatures stands at the input side: it reduces a band matrix
 * to the vector that Decide sums over and Attention maps to a score.
 */
#include "sim/signal/AttentionModel.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sim {

namespace {

// Needed even for parsed numbers, because std::from_chars accepts "inf" and "nan" as valid values.
bool AllFinite(std::span<const double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace{" \t\r\n"};
    const std::size_t first{text.find_first_not_of(kSpace)};
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last{text.find_last_not_of(kSpace)};
    return text.substr(first, last - first + 1);
}

}  // namespace

runtime::Result<std::vector<double>> ParseNumberList(std::string_view text) {
    std::vector<double> numbers;
    // A blank text is an empty list, not an error here; Create then rejects the model on its size
    // checks.
    if (Trim(text).empty()) {
        return numbers;
    }
    std::size_t start{0};
    std::size_t index{0};
    while (start <= text.size()) {
        // For "1,2," the third pass starts at 4, the text's size, finds no comma and yields an
        // empty field, which is skipped.
        const std::size_t comma{text.find(',', start)};
        const std::size_t end{comma == std::string_view::npos ? text.size() : comma};
        const std::string_view field{Trim(text.substr(start, end - start))};
        // A trailing comma (a common way to end such lists) leaves an empty last field.
        if (!(field.empty() && comma == std::string_view::npos && index > 0)) {
            double value{0.0};
            const auto [ptr, ec]{std::from_chars(field.data(), field.data() + field.size(), value)};
            // Comparing ptr with the field's end rejects "1.5x", where the conversion stops after
            // three characters. The empty test catches "1,,2", reported as field 2.
            if (field.empty() || ec != std::errc{} || ptr != field.data() + field.size()) {
                return runtime::Error{"field " + std::to_string(index + 1) + " is not a number: \"" +
                                      std::string{field} + "\""};
            }
            numbers.push_back(value);
        }
        ++index;
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return numbers;
}

runtime::Result<AttentionModel> AttentionModel::Create(std::span<const double> supportVectors,
                                                       std::span<const double> alpha, std::span<const double> bias) {
    if (alpha.empty()) {
        return runtime::Error{"the model has no coefficients"};
    }
    // Decide reads vector i from offset i * kFeatureCount without a bounds check, so this equality
    // keeps its reads in range.
    if (supportVectors.size() != alpha.size() * kFeatureCount) {
        return runtime::Error{"the model has " + std::to_string(alpha.size()) + " coefficients, so it needs " +
                              std::to_string(alpha.size() * kFeatureCount) + " support-vector values, not " +
                              std::to_string(supportVectors.size())};
    }
    if (bias.empty() || bias.size() > 2) {
        return runtime::Error{"the bias holds the bias and optionally gamma, not " + std::to_string(bias.size()) +
                              " values"};
    }
    // This has to come before the gamma test below: a NaN gamma compares false with <= 0.0 and
    // would pass it.
    if (!AllFinite(supportVectors) || !AllFinite(alpha) || !AllFinite(bias)) {
        return runtime::Error{"the model holds a value that is not a finite number"};
    }
    AttentionModel model;
    model.supportVectors_.assign(supportVectors.begin(), supportVectors.end());
    model.alpha_.assign(alpha.begin(), alpha.end());
    model.bias_ = bias[0];
    // With a single value gamma_ keeps kDefaultGamma. A gamma of zero would make each kernel term
    // 1, whatever the features are.
    if (bias.size() == 2) {
        if (bias[1] <= 0.0) {
            return runtime::Error{"the kernel's gamma must be positive"};
        }
        model.gamma_ = bias[1];
    }
    return model;
}

runtime::Result<AttentionModel> AttentionModel::FromTexts(std::string_view supportVectors, std::string_view alpha,
                                                          std::string_view bias) {
    auto sv{ParseNumberList(supportVectors)};
    if (!sv) {
        return runtime::Error{"support vectors: " + sv.error()};
    }
    auto a{ParseNumberList(alpha)};
    if (!a) {
        return runtime::Error{"coefficients: " + a.error()};
    }
    auto b{ParseNumberList(bias)};
    if (!b) {
        return runtime::Error{"bias: " + b.error()};
    }
    return Create(*sv, *a, *b);
}

// A vector that equals the features adds its whole coefficient, and its influence fades with
// distance: at gamma 20 a squared distance of 0.05 leaves exp(-1), about 0.37 of it.
double AttentionModel::Decide(const Features& features) const {
    double sum{bias_};
    for (std::size_t i{0}; i < alpha_.size(); ++i) {
        double distance{0.0};
        for (std::size_t k{0}; k < kFeatureCount; ++k) {
            const double d{features[k] - supportVectors_[i * kFeatureCount + k]};
            distance += d * d;
        }
        sum += alpha_[i] * std::exp(-gamma_ * distance);
    }
    return sum;
}

// A decision of 0 gives 0.5, 2 gives about 0.88 and -2 about 0.12.
float AttentionModel::Attention(const Features& features) const {
    return static_cast<float>(1.0 / (1.0 + std::exp(-Decide(features))));
}

AttentionModel::Features AttentionFeatures(std::span<const float> bands) {
    AttentionModel::Features features{};
    int channels{0};
    // The bound admits complete rows only; leftover values at the end are ignored.
    for (std::size_t row{0}; row + kBandCount <= bands.size(); row += kBandCount) {
        float rest{0.0F};
        for (std::size_t b{1}; b < kBandCount; ++b) {
            rest += bands[row + b];
        }
        // Guards the division below. A row with power only in its first band is skipped too, and
        // does not count as a channel.
        if (rest <= 0.0F) {
            continue;
        }
        features[0] += bands[row];
        // Rest bands of 0.1, 0.2, 0.05 and 0.05 sum to 0.4 and become 0.25, 0.5, 0.125 and 0.125.
        for (std::size_t b{1}; b < kBandCount; ++b) {
            features[b] += bands[row + b] / rest;
        }
        ++channels;
    }
    // Without a counted channel the division would turn the zeros into NaN.
    if (channels > 0) {
        for (float& f : features) {
            f /= static_cast<float>(channels);
        }
    }
    return features;
}

}  // namespace sim

/*
 * Fits the kernel model to simulated EEG and writes it as the three texts that
 * AttentionModel::FromTexts can read. Train takes each mental state from States, lets Windows
 * simulate and process its seconds, and averages their features into one support vector.
 * FitCoefficients then solves a linear system for the coefficients that bring the model's decision
 * near each state's target. AssetTexts formats the fit and WriteAssets stores it. Support vectors
 * are rounded to their stored precision before the solve, so the rounding here and in AssetTexts
 * must stay the same.
 */
#include "sim/signal/AttentionTrainer.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <memory>

#include "engine/core/AtomicFile.h"
#include "sim/AttentionModelFiles.h"
#include "sim/signal/EegProcessor.h"

namespace sim {

namespace {

constexpr std::size_t kFeatures{AttentionModel::kFeatureCount};

// Both spans must hold at least kFeatures values.
double SquaredDistance(std::span<const double> a, std::span<const double> b) {
    double sum{0.0};
    for (std::size_t k{0}; k < kFeatures; ++k) {
        const double d{a[k] - b[k]};
        sum += d * d;
    }
    return sum;
}

// Solves A x = b in place for a symmetric positive definite A (row-major, n x n)
// by Cholesky's method. K + ridge * I is positive definite for a positive ridge,
// so the factorisation cannot break down.
std::vector<double> SolvePositiveDefinite(std::vector<double> a, std::vector<double> b, std::size_t n) {
    // Builds L in the lower triangle, column by column, and never reads the upper one. For A = [4
    // 2; 2 5] the roots are 2 and 2 with 1 below the diagonal; b = [8, 12] then becomes y = [4, 4]
    // and finally x = [1, 2].
    for (std::size_t j{0}; j < n; ++j) {
        double diagonal{a[j * n + j]};
        for (std::size_t k{0}; k < j; ++k) {
            diagonal -= a[j * n + k] * a[j * n + k];
        }
        const double root{std::sqrt(diagonal)};
        a[j * n + j] = root;
        for (std::size_t i{j + 1}; i < n; ++i) {
            double value{a[i * n + j]};
            for (std::size_t k{0}; k < j; ++k) {
                value -= a[i * n + k] * a[j * n + k];
            }
            a[i * n + j] = value / root;
        }
    }
    // L y = b, then L^T x = y.
    for (std::size_t i{0}; i < n; ++i) {
        for (std::size_t k{0}; k < i; ++k) {
            b[i] -= a[i * n + k] * b[k];
        }
        b[i] /= a[i * n + i];
    }
    // The test decrements the unsigned index, so the body runs from n - 1 down to 0. Swapping the
    // indices, a[k * n + i], reads L as its transpose.
    for (std::size_t i{n}; i-- > 0;) {
        for (std::size_t k{i + 1}; k < n; ++k) {
            b[i] -= a[k * n + i] * b[k];
        }
        b[i] /= a[i * n + i];
    }
    return b;
}

// With six decimals -0.0000004 scales to -0.4, rounds to negative zero, which equals 0.0, and so
// prints as "0.000000".
std::string Fixed(double value, int decimals) {
    // Rounding can leave a negative zero, which would print as "-0.000000".
    const double rounded{std::round(value * std::pow(10.0, decimals)) == 0.0 ? 0.0 : value};
    std::array<char, 64> buffer{};
    const auto result{
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed, decimals)};
    return std::string{buffer.data(), result.ptr};
}

// The value as the model files store it and the loader reads it back.
double AsStored(double value) {
    // Going through the text, not rounding arithmetically, gives the very double that
    // ParseNumberList gets from the same digits: 0.12345678 becomes 0.123457.
    const std::string text{Fixed(value, 6)};
    double stored{0.0};
    std::from_chars(text.data(), text.data() + text.size(), stored);
    return stored;
}

// Without a precision std::to_chars writes the fewest digits that read back as the same double, so
// no accuracy is lost; 20 comes out as "20.0".
std::string Shortest(double value) {
    std::array<char, 64> buffer{};
    const auto result{std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)};
    std::string text{buffer.data(), result.ptr};
    // A whole number keeps one decimal so that the file reads as a real value.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

// Combines each level with each other one, workload changing fastest: 3, 2 and 2 levels give 12
// states. One empty list leaves no states at all, which Train rejects. The order matters, since
// Train derives a state's seed from its position.
std::vector<MindState> AttentionTrainer::States() const {
    std::vector<MindState> states;
    for (const float attention : options_.attentionLevels) {
        for (const float relaxation : options_.relaxationLevels) {
            for (const float workload : options_.workloadLevels) {
                states.push_back({attention, relaxation, workload});
            }
        }
    }
    return states;
}

// Signal and processor are created once per call and carry on from second to second, so no state
// inherits history from another.
std::vector<AttentionTrainer::Window> AttentionTrainer::Windows(const MindState& mind, std::uint32_t seed) const {
    EegSignalModel signal{seed, static_cast<double>(kSamplesPerSecond)};
    // The processor holds seconds of history and its buffers: too big for the stack.
    auto processor{std::make_unique<EegProcessor>(options_.mainsHz)};
    auto second{std::make_unique<EegSecond>()};
    std::vector<float> block(kBlockValues);
    std::vector<Window> windows;
    for (std::size_t s{0}; s < options_.settleSeconds + options_.secondsPerState; ++s) {
        signal.Generate(mind, options_.channels, options_.mainsHz, kSamplesPerSecond, block);
        processor->Process(block, *second);
        // The settling seconds are processed but not kept, so that the processor's history fills
        // first. With 4 settling and 10 recorded seconds the loop runs 14 times and returns 10
        // windows.
        if (s >= options_.settleSeconds) {
            windows.push_back({mind, AttentionFeatures(second->bands)});
        }
    }
    return windows;
}

// Solves (K + ridge * I) * alpha = targets, where K holds the kernel value of each pair of
// vectors. At training vector i the model therefore decides targets[i] - ridge * alpha[i]: a
// larger ridge gives a looser fit.
std::vector<double> AttentionTrainer::FitCoefficients(std::span<const double> supportVectors,
                                                      std::span<const double> targets, double gamma, double ridge) {
    assert(supportVectors.size() == targets.size() * kFeatures && "one target per support vector");
    const std::size_t n{targets.size()};
    std::vector<double> system(n * n);
    for (std::size_t i{0}; i < n; ++i) {
        for (std::size_t j{0}; j < n; ++j) {
            const double distance{SquaredDistance(supportVectors.subspan(i * kFeatures, kFeatures),
                                                  supportVectors.subspan(j * kFeatures, kFeatures))};
            // The distance on the diagonal is 0, so those entries are 1 + ridge. Two equal support
            // vectors would make K singular; the ridge keeps the system solvable.
            system[i * n + j] = std::exp(-gamma * distance) + (i == j ? ridge : 0.0);
        }
    }
    return SolvePositiveDefinite(std::move(system), std::vector<double>(targets.begin(), targets.end()), n);
}

runtime::Result<AttentionTrainer::Fit> AttentionTrainer::Train() const {
    const std::vector<MindState> states{States()};
    if (states.empty()) {
        return runtime::Error{"no mental states to train on"};
    }
    if (options_.secondsPerState == 0) {
        return runtime::Error{"no seconds to record per state"};
    }
    // Written as negated comparisons so that NaN is refused as well.
    if (!(options_.gamma > 0.0) || !(options_.ridge > 0.0)) {
        return runtime::Error{"the kernel's gamma and the ridge must be positive"};
    }
    for (const float attention : options_.attentionLevels) {
        // At 0 or 1 the log-odds target below would be infinite.
        if (!(attention > 0.0F && attention < 1.0F)) {
            return runtime::Error{"attention levels must lie strictly between 0 and 1, not " + Shortest(attention)};
        }
    }

    Fit fit;
    std::vector<double> targets;
    for (std::size_t i{0}; i < states.size(); ++i) {
        // Each state gets its own seed, offset by its index, so its signal does not depend on how
        // many seconds the other states took.
        const std::vector<Window> windows{Windows(states[i], options_.seed + static_cast<std::uint32_t>(i))};
        std::array<double, kFeatures> sum{};
        for (const Window& window : windows) {
            for (std::size_t k{0}; k < kFeatures; ++k) {
                sum[k] += window.features[k];
            }
        }
        for (std::size_t k{0}; k < kFeatures; ++k) {
            // The support vectors are stored with six decimals; fitting to the
            // rounded values makes the coefficients match the model as loaded.
            fit.supportVectors.push_back(AsStored(sum[k] / static_cast<double>(windows.size())));
        }
        const double a{states[i].attention};
        // The inverse of the logistic in AttentionModel::Attention: 0.8 becomes log(4), about
        // 1.386, which maps back to 0.8.
        targets.push_back(std::log(a / (1.0 - a)));
    }

    fit.alpha = FitCoefficients(fit.supportVectors, targets, options_.gamma, options_.ridge);
    // The system is solved without a bias term, so a nonzero bias would shift each decision away
    // from its target.
    fit.bias = 0.0;
    // The coefficients hold only for the gamma they were fitted with, so it travels with them.
    fit.gamma = options_.gamma;
    return fit;
}

std::array<std::string, 3> AttentionTrainer::AssetTexts(const Fit& fit) {
    // One support vector per line; each line after the first starts with the
    // comma that separates it from the previous vector.
    std::string sv;
    for (std::size_t i{0}; i < fit.supportVectors.size(); ++i) {
        // The line break lands behind a number and before the comma, where ParseNumberList trims
        // it as white space.
        if (i > 0) {
            sv += i % kFeatures == 0 ? "\n," : ",";
        }
        sv += Fixed(fit.supportVectors[i], 6);
    }
    sv += "\n";
    std::string alpha;
    for (std::size_t i{0}; i < fit.alpha.size(); ++i) {
        alpha += (i > 0 ? "," : "") + Fixed(fit.alpha[i], 6);
    }
    alpha += "\n";
    // Gamma is written even when it equals the default, so the text always has two values, such as
    // "0,20.0".
    const std::string bias{(fit.bias == 0.0 ? std::string{"0"} : Shortest(fit.bias)) + "," + Shortest(fit.gamma) +
                           "\n"};
    return {sv, alpha, bias};
}

runtime::Result<void> AttentionTrainer::WriteAssets(const Fit& fit, const std::filesystem::path& folder) {
    const std::array<std::string, 3> texts{AssetTexts(fit)};
    // The names must keep the order of AssetTexts: support vectors, coefficients, bias.
    const std::array<std::string_view, 3> names{kAttentionSupportVectorsFile, kAttentionAlphaFile, kAttentionBiasFile};
    for (std::size_t i{0}; i < texts.size(); ++i) {
        const std::filesystem::path path{folder / names[i]};
        // The first failure ends the loop and is reported with its path; files written before it
        // stay in place.
        if (auto written{engine::AtomicFile::Write(path, texts[i])}; !written) {
            return runtime::Error{path.string() + ": " + written.error()};
        }
    }
    return runtime::Ok();
}

}  // namespace sim

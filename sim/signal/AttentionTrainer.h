#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "runtime/Result.h"
#include "sim/signal/AttentionModel.h"
#include "sim/signal/EegSignalModel.h"

namespace sim {

// Fits the attention model of the virtual headband from the headband's own
// signal model, so that the shipped model can be made again from the sources.
// For every combination of the attention, relaxation and workload levels it
// records `secondsPerState` seconds of EEG from a signal model with its own
// seed, runs them through the headband's processing (EegProcessor) and labels
// each second's attention features with the state. The mean features of each
// state become one support vector; the coefficients are fitted by regularised
// kernel regression (kernel ridge regression with the model's RBF kernel) to
// the log-odds of the state's attention, with a zero bias, so that the
// squashed decision reads the attention back. Deterministic for its options:
// the same options give the same numbers on every run. A plain value type.
class AttentionTrainer {
public:
    struct Options {
        std::vector<float> attentionLevels{0.1F, 0.3F, 0.5F, 0.7F, 0.9F};
        std::vector<float> relaxationLevels{0.1F, 0.5F, 0.9F};
        std::vector<float> workloadLevels{0.2F, 0.7F};
        std::size_t secondsPerState{120};
        // The first seconds of each recording are dropped while the
        // processing's two-second history fills.
        std::size_t settleSeconds{2};
        // State i (in the order the levels nest: attention outermost, workload
        // innermost) is recorded with the signal model seeded `seed + i`.
        std::uint32_t seed{1};
        double mainsHz{50.0};
        // The electrodes as a default virtual headband sees them.
        std::array<ChannelCondition, kChannelCount> channels{{
            {true, 6000.0, 0.4, true},
            {true, 5000.0, 1.0, true},
            {true, 5500.0, 1.0, true},
            {true, 7000.0, 0.4, true},
        }};
        double gamma{3.0};
        double ridge{1.0};
    };

    // One labelled second of training data.
    struct Window {
        MindState mind{};
        AttentionModel::Features features{};
    };

    // The fitted model as the three asset files hold it.
    struct Fit {
        std::vector<double> supportVectors{};  // kFeatureCount values per vector
        std::vector<double> alpha{};
        double bias{0.0};
        double gamma{AttentionModel::kDefaultGamma};
    };

    explicit AttentionTrainer(Options options) : options_{std::move(options)} {}

    // The mental states trained on, in support-vector order.
    std::vector<MindState> States() const;
    // The labelled seconds of one state, recorded with the signal model seeded `seed`.
    std::vector<Window> Windows(const MindState& mind, std::uint32_t seed) const;
    // Fits the model. Fails on options that cannot give a model (no states, no
    // seconds left after settling, an attention level outside (0, 1), a gamma
    // or ridge that is not positive).
    runtime::Result<Fit> Train() const;

    // Kernel ridge regression: the coefficients alpha that solve
    // (K + ridge * I) alpha = targets for the RBF kernel matrix K of the support
    // vectors (flattened, kFeatureCount values per vector, one target each).
    static std::vector<double> FitCoefficients(std::span<const double> supportVectors, std::span<const double> targets,
                                               double gamma, double ridge);

    // The texts of the three asset files: attention_sv.txt, attention_alpha.txt
    // and attention_bias.txt, numbers with six decimals.
    static std::array<std::string, 3> AssetTexts(const Fit& fit);
    // Writes the three asset files into `folder` (created if missing), each one
    // atomically. The failure names the file.
    static runtime::Result<void> WriteAssets(const Fit& fit, const std::filesystem::path& folder);

private:
    Options options_;
};

}  // namespace sim

/*
 * Checks the training of the attention model, from simulated mental states to the files that are
 * loaded again later. A trainer is built from options, Train returns a fit or an error, and the
 * fit is then turned into a model directly or written as three text files. The tests cover how
 * well a small model separates attention levels, whether training repeats exactly, the linear
 * system behind the coefficients, and the refusal of unusable options. The last test ties the
 * shipped files to the trainer's defaults, so a change in what training produces shows up there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/AttentionModelFiles.h"
#include "sim/signal/AttentionTrainer.h"
#include "tests/sim/SimTestPaths.h"
#include "tests/support/EngineTest.h"

namespace sim {
namespace {

// Two attention levels at two relaxation levels, twenty seconds each: small
// enough to train in a blink, varied enough that relaxation is not mistaken
// for attention.
AttentionTrainer::Options TinyOptions() {
    AttentionTrainer::Options options;
    options.attentionLevels = {0.2F, 0.8F};
    options.relaxationLevels = {0.2F, 0.8F};
    // A single workload level keeps the grid at 2 * 2 * 1 = 4 states.
    options.workloadLevels = {0.3F};
    options.secondsPerState = 20;
    return options;
}

// Rebuilds a model from a fit in memory, without going through files. Bias and gamma travel in one
// list, in that order, as they do in the bias file. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
AttentionModel ModelOf(const AttentionTrainer::Fit& fit) {
    const std::vector<double> bias{fit.bias, fit.gamma};
    auto model{AttentionModel::Create(fit.supportVectors, fit.alpha, bias)};
    EXPECT_TRUE(model) << model.error();
    return *model;
}

TEST(AttentionTrainerTest, TinyModelSeparatesHighFromLowAttention) {
    const AttentionTrainer trainer{TinyOptions()};
    const auto fit{trainer.Train()};
    ASSERT_TRUE(fit) << fit.error();
    // One coefficient for each of the four states, and below it five features for each
    // coefficient, 20 values in all.
    ASSERT_EQ(fit->alpha.size(), 4U);
    ASSERT_EQ(fit->supportVectors.size(), 4U * AttentionModel::kFeatureCount);
    const AttentionModel model{ModelOf(*fit)};

    // Seconds the model has not seen: other seeds, and a relaxation and
    // workload between the trained ones.
    std::size_t wrong{0};
    double lowMean{0.0};
    double highMean{0.0};
    // The first number of the state is the attention level. The two calls differ only in that and
    // in the seed, so the model has nothing but attention to tell them apart by.
    const std::vector<AttentionTrainer::Window> low{trainer.Windows({0.2F, 0.5F, 0.5F}, 901)};
    const std::vector<AttentionTrainer::Window> high{trainer.Windows({0.8F, 0.5F, 0.5F}, 902)};
    for (const AttentionTrainer::Window& w : low) {
        const float a{model.Attention(w.features)};
        // An attention of exactly 0.5 counts as wrong here and in the loop for high attention, so
        // a model that answers 0.5 to everything fails.
        wrong += a >= 0.5F ? 1U : 0U;
        lowMean += a / static_cast<double>(low.size());
    }
    for (const AttentionTrainer::Window& w : high) {
        const float a{model.Attention(w.features)};
        wrong += a <= 0.5F ? 1U : 0U;
        highMean += a / static_cast<double>(high.size());
    }
    // The division is between integers and rounds down: with 20 windows on each side, at most 4
    // may be wrong.
    EXPECT_LE(wrong, (low.size() + high.size()) / 10) << "more than one second in ten on the wrong side";
    // Counting sides alone would accept a model that answers 0.49 and 0.51. The distance between
    // the means asks for a visible difference.
    EXPECT_GT(highMean, lowMean + 0.1);
}

TEST(AttentionTrainerTest, TrainingIsDeterministicAndTheFilesLoadAsTheFittedModel) {
    const AttentionTrainer trainer{TinyOptions()};
    const auto first{trainer.Train()};
    const auto second{trainer.Train()};
    ASSERT_TRUE(first && second);
    // Exact equality is meant. The same options must give the same numbers to the last bit, or the
    // comparison with the shipped files could not hold.
    EXPECT_EQ(first->supportVectors, second->supportVectors);
    EXPECT_EQ(first->alpha, second->alpha);

    AttentionTrainer::Options otherSeed{TinyOptions()};
    otherSeed.seed = 77;
    const auto other{AttentionTrainer{otherSeed}.Train()};
    ASSERT_TRUE(other);
    // Shows that the seed has an effect; a trainer that ignored it would pass the repeat check
    // above just as well.
    EXPECT_NE(other->supportVectors, first->supportVectors);

    const testsupport::TempDir dir;
    // This subfolder is not created here, so WriteAssets has to make it.
    const std::filesystem::path folder{dir.path() / "models"};
    ASSERT_TRUE(AttentionTrainer::WriteAssets(*first, folder));
    const std::array<std::string, 3> texts{AttentionTrainer::AssetTexts(*first)};
    // A file that cannot be read becomes an empty string and so fails as a plain text mismatch.
    EXPECT_EQ(ReadTextFile(folder / kAttentionSupportVectorsFile, kMaxAttentionModelFileBytes).value_or(std::string{}),
              texts[0]);
    EXPECT_EQ(ReadTextFile(folder / kAttentionAlphaFile, kMaxAttentionModelFileBytes).value_or(std::string{}),
              texts[1]);
    EXPECT_EQ(ReadTextFile(folder / kAttentionBiasFile, kMaxAttentionModelFileBytes).value_or(std::string{}),
              "0,3.0\n");

    const auto loaded{LoadAttentionModel(folder)};
    ASSERT_TRUE(loaded) << loaded.error();
    const AttentionModel fitted{ModelOf(*first)};
    EXPECT_EQ(loaded->gamma(), 3.0);
    for (const AttentionTrainer::Window& w : trainer.Windows({0.5F, 0.5F, 0.5F}, 5)) {
        // A tolerance is used because the loaded model's numbers have been through text, while the
        // fitted one keeps its doubles.
        EXPECT_NEAR(loaded->Decide(w.features), fitted.Decide(w.features), 1e-5);
    }
}

TEST(AttentionTrainerTest, CoefficientsSolveTheRidgeSystem) {
    // Three points of five features, stored row after row as Create expects its support vectors.
    const std::vector<double> points{0.5, 0.6, 0.2, 0.15, 0.03,  //
                                     0.3, 0.4, 0.5, 0.06, 0.01,  //
                                     0.4, 0.3, 0.1, 0.5,  0.05};
    const std::vector<double> targets{-2.0, 0.5, 1.5};
    // The two values test both ends. With 1e-9 the ridge term all but vanishes and the model must
    // hit the targets themselves; with 1.0 it misses them by exactly one alpha, which the check
    // adds back.
    for (const double ridge : {1e-9, 1.0}) {
        SCOPED_TRACE(ridge);
        const std::vector<double> alpha{AttentionTrainer::FitCoefficients(points, targets, 3.0, ridge)};
        // With a bias of zero, Decide returns the bare kernel sum, which is the K alpha of the
        // equation checked below. The gamma must equal the 3.0 given to the fit.
        const std::vector<double> bias{0.0, 3.0};
        const auto model{AttentionModel::Create(points, alpha, bias)};
        ASSERT_TRUE(model);
        for (std::size_t i{0}; i < targets.size(); ++i) {
            AttentionModel::Features x{};
            for (std::size_t k{0}; k < x.size(); ++k) {
                // Feature k of point i lies at i * 5 + k, so the third feature of the second point
                // is points[7], or 0.5. The cast to float is one reason for the tolerance below.
                x[k] = static_cast<float>(points[i * x.size() + k]);
            }
            // K alpha + ridge alpha = targets; a vanishing ridge interpolates.
            EXPECT_NEAR(model->Decide(x) + ridge * alpha[i], targets[i], 1e-5);
        }
    }
}

TEST(AttentionTrainerTest, RejectsOptionsThatCannotGiveAModel) {
    static const struct {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. Each one spoils a fresh
        // copy of options that are otherwise good, so the error can only come from that change.
        void (*change)(AttentionTrainer::Options&);
        const char* error;
    } cases[]{
        {"no states", [](AttentionTrainer::Options& o) { o.relaxationLevels.clear(); }, "no mental states to train on"},
        {"no seconds", [](AttentionTrainer::Options& o) { o.secondsPerState = 0; }, "no seconds to record per state"},
        {"certain attention",
         [](AttentionTrainer::Options& o) {
             // The 0.5 is valid and the 1.0 is not, and the message must name the offender. A
             // sigmoid reaches 1 only at an infinite decision value, so no finite target stands
             // for full attention.
             o.attentionLevels = {0.5F, 1.0F};
         },
         "attention levels must lie strictly between 0 and 1, not 1.0"},
        {"zero gamma", [](AttentionTrainer::Options& o) { o.gamma = 0.0; },
         "the kernel's gamma and the ridge must be positive"},
        {"negative ridge", [](AttentionTrainer::Options& o) { o.ridge = -1.0; },
         "the kernel's gamma and the ridge must be positive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttentionTrainer::Options options{TinyOptions()};
        c.change(options);
        const auto fit{AttentionTrainer{options}.Train()};
        ASSERT_FALSE(fit);
        EXPECT_EQ(fit.error(), c.error);
    }
}

// The shipped model files are what the trainer makes with its defaults. When
// this fails after a change to the signal model or the processing, regenerate
// them with `train-attention-model` from the repository's root.
TEST(AttentionTrainerTest, ShippedModelIsWhatTheTrainerMakes) {
    const auto fit{AttentionTrainer{AttentionTrainer::Options{}}.Train()};
    ASSERT_TRUE(fit) << fit.error();
    const std::array<std::string, 3> texts{AttentionTrainer::AssetTexts(*fit)};
    const std::filesystem::path models{test::AssetsFolder() / "models"};
    // The files are compared as text, so a change in number formatting fails here just as a change
    // in the numbers does.
    EXPECT_EQ(ReadTextFile(models / kAttentionSupportVectorsFile, kMaxAttentionModelFileBytes).value_or(std::string{}),
              texts[0]);
    EXPECT_EQ(ReadTextFile(models / kAttentionAlphaFile, kMaxAttentionModelFileBytes).value_or(std::string{}),
              texts[1]);
    EXPECT_EQ(ReadTextFile(models / kAttentionBiasFile, kMaxAttentionModelFileBytes).value_or(std::string{}), texts[2]);
}

}  // namespace
}  // namespace sim

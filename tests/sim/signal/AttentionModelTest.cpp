/*
 * Checks the path from band powers to an attention value. Number lists are parsed from text,
 * support vectors, coefficients and bias are joined into a model, and band powers are reduced to
 * five features which the model scores. Parsing and creation can fail and return an error; the
 * numeric steps are compared with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/signal/AttentionModel.h"

namespace sim {
namespace {

// Blanks and line ends around a number are ignored, and one comma at the end adds no field. Blank
// text is a valid, empty list and not an error.
TEST(AttentionModelTest, ParsesNumberLists) {
    static const struct {
        const char* name;
        const char* text;
        std::vector<double> numbers;
    } cases[]{
        {"plain", "1,2.5,-3", {1.0, 2.5, -3.0}},
        {"spaces and line ends", " 1 ,\n2.5\r\n, -3e-1 ", {1.0, 2.5, -0.3}},
        {"trailing comma", "4,5,", {4.0, 5.0}},
        {"empty", "  \n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed{ParseNumberList(c.text)};
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(*parsed, c.numbers);
    }
}

// Fields are counted from 1. An empty field between two commas is an error, unlike the comma at
// the end, and a number must fill its whole field: "2.5kg" is not read as 2.5.
TEST(AttentionModelTest, ReportsTheFieldThatIsNotANumber) {
    static const struct {
        const char* text;
        const char* reason;
    } cases[]{{"1,x,3", "field 2 is not a number: \"x\""},
              {"1,,3", "field 2 is not a number: \"\""},
              {"1,2.5kg", "field 2 is not a number: \"2.5kg\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed{ParseNumberList(c.text)};
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), c.reason);
    }
}

TEST(AttentionModelTest, RejectsModelsOfTheWrongShape) {
    // Ten values are two support vectors of five features, which fits two coefficients. With nine
    // values the second vector is incomplete.
    const std::vector<double> sv(10, 0.1);
    const double nan{std::numeric_limits<double>::quiet_NaN()};
    static const struct {
        const char* name;
        std::size_t svCount;
        std::vector<double> alpha;
        // The second bias value, where given, is the kernel's gamma, so {0.0, 0.0} is refused for
        // its gamma and not for its bias.
        std::vector<double> bias;
    } cases[]{
        {"no coefficients", 10, {}, {0.0}},    {"vectors do not match coefficients", 9, {1.0, -1.0}, {0.0}},
        {"no bias", 10, {1.0, -1.0}, {}},      {"three bias values", 10, {1.0, -1.0}, {0.0, 1.0, 2.0}},
        {"not finite", 10, {1.0, nan}, {0.0}}, {"gamma not positive", 10, {1.0, -1.0}, {0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model{AttentionModel::Create(std::span<const double>{sv}.first(c.svCount), c.alpha, c.bias)};
        EXPECT_FALSE(model);
    }
}

TEST(AttentionModelTest, DecisionIsTheKernelSumSquashed) {
    // Two support vectors a distance 0.5 apart; at the first one the kernel of the
    // second is exp(-2 * 0.25).
    const std::vector<double> sv{0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const auto model{AttentionModel::Create(sv, std::vector<double>{2.0, -1.0}, std::vector<double>{0.25, 2.0})};
    ASSERT_TRUE(model) << model.error();
    const AttentionModel::Features atFirst{0.5F, 0.0F, 0.0F, 0.0F, 0.0F};
    // Bias 0.25, plus 2 times a kernel of 1 at distance zero, minus exp(-0.5), or about 0.607,
    // gives about 1.643. The sigmoid turns that into an attention of about 0.84.
    const double expected{0.25 + 2.0 - std::exp(-2.0 * 0.25)};
    EXPECT_NEAR(model->Decide(atFirst), expected, 1e-6);
    EXPECT_NEAR(model->Attention(atFirst), 1.0 / (1.0 + std::exp(-expected)), 1e-6);
    // The origin is the second support vector, whose coefficient is negative. There the sum is
    // 0.25 + 2 * 0.607 - 1, about 0.463, and the attention falls to about 0.61.
    EXPECT_LT(model->Attention({0.0F, 0.0F, 0.0F, 0.0F, 0.0F}), model->Attention(atFirst));
}

TEST(AttentionModelTest, FeaturesSkipSilentChannelsAndKeepDeltaApart) {
    // Channel 0 silent; channels 1 and 2 differ; channel 3 silent.
    const std::array<float, 20> bands{0,    0,    0,    0,    0,    0.5F, 0.1F, 0.2F, 0.1F, 0.1F,
                                      0.1F, 0.3F, 0.3F, 0.2F, 0.1F, 0,    0,    0,    0,    0};
    const AttentionModel::Features f{AttentionFeatures(bands)};
    // Delta is averaged over the two live channels: (0.5 + 0.1) / 2 = 0.3. Counting the silent
    // ones would halve it.
    EXPECT_NEAR(f[0], 0.3F, 1e-6F);
    // The other bands are first taken as shares of their channel's power without delta, which is
    // 0.5 and 0.9 here, and then averaged. Theta gives 0.1 / 0.5 and 0.3 / 0.9.
    EXPECT_NEAR(f[1], (0.2F + 0.3F / 0.9F) / 2.0F, 1e-6F);
    EXPECT_NEAR(f[2], (0.4F + 0.3F / 0.9F) / 2.0F, 1e-6F);
    EXPECT_NEAR(f[1] + f[2] + f[3] + f[4], 1.0F, 1e-6F);

    // With no live channel there is nothing to average, and the result must be exact zeros, not
    // the NaN of a division by zero.
    const std::array<float, 20> silent{};
    const AttentionModel::Features none{AttentionFeatures(silent)};
    for (const float v : none) {
        EXPECT_EQ(v, 0.0F);
    }
}

}  // namespace
}  // namespace sim

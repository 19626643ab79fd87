/*
 * Feeds EegProcessor one-second blocks of synthetic signal and checks the filtered samples, band
 * shares and indices that Process writes into an EegSecond. The input is either a sine or noise
 * recording cut into seconds by test::Block, or the output of EegSignalModel. The seconds of a
 * recording go to the same processor in order, and several tests judge just the last one. Fixture
 * tests run with an attention model loaded, while the final test builds its own processor without
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/AttentionModelFiles.h"
#include "sim/signal/EegProcessor.h"
#include "tests/sim/SimTestPaths.h"
#include "tests/sim/signal/SignalFixtures.h"

namespace sim {
namespace {

// GoogleTest builds a new fixture object for each test, so signal fed to the processor in one test
// cannot influence another.
class EegProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto model{LoadAttentionModel(test::AssetsFolder() / "models")};
        // A fatal failure returns from SetUp before the model is dereferenced, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(model) << model.error();
        processor.SetModel(*model);
    }

    EegProcessor processor{};
    EegSecond out{};
};

TEST_F(EegProcessorTest, PureAlphaGivesAlphaDominantRows) {
    const std::vector<float> sine{test::Sine(10.0, 40.0, 250 * 3)};
    for (std::size_t second{0}; second < 3; ++second) {
        SCOPED_TRACE(second);
        processor.Process(test::Block(sine, second), out);
        for (std::size_t c{0}; c < kChannelCount; ++c) {
            // The band matrix is flat, with one row of kBandCount shares per channel, so channel 1
            // starts at index kBandCount. Alpha is column 2.
            const float* row{out.bands.data() + c * kBandCount};
            EXPECT_GT(row[2], 0.95F);
            EXPECT_EQ(std::max_element(row, row + kBandCount) - row, 2);
        }
    }
    EXPECT_TRUE(out.anySignal);
    EXPECT_GT(out.relaxation, 0.95F);
}

TEST_F(EegProcessorTest, FilteredBlockLosesTheHum) {
    const std::vector<float> alpha{test::Sine(10.0, 30.0, 250 * 3)};
    const std::vector<float> hum{test::Sine(50.0, 400.0, 250 * 3)};
    std::vector<float> input(alpha.size());
    for (std::size_t i{0}; i < input.size(); ++i) {
        // The hum dwarfs the rhythm: 400^2 / 2 = 80000 of power against 30^2 / 2 = 450, on top of
        // a constant offset of 500.
        input[i] = 500.0F + alpha[i] + hum[i];
    }
    for (std::size_t second{0}; second < 3; ++second) {
        processor.Process(test::Block(input, second), out);
    }
    // What is left in the last second is the 10 Hz rhythm: its power, and
    // nothing near 50 Hz.
    for (std::size_t c{0}; c < kChannelCount; ++c) {
        SCOPED_TRACE(c);
        WelchSpectrum welch{};
        std::vector<float> psd(welch.BinCount());
        welch.Compute(std::span<const float>{out.filtered}.subspan(c * 250, 250), psd);
        // The range takes in every bin, so offset or hum left by the filter would push the sum
        // above 450, and a weakened rhythm would pull it below.
        EXPECT_NEAR(BandPower(psd, welch.BinHz(), {0.0, 126.0}), 450.0, 450.0 * 0.05);
        EXPECT_LT(BandPower(psd, welch.BinHz(), {45.0, 126.0}), 0.5);
    }
}

TEST_F(EegProcessorTest, WhiteNoiseBandMatrixFollowsBandWidths) {
    const std::vector<float> noise{test::WhiteNoise(20.0, 250 * 60, 21)};
    std::array<double, kBandCount> mean{};
    for (std::size_t second{0}; second < 60; ++second) {
        processor.Process(test::Block(noise, second), out);
        for (std::size_t b{0}; b < kBandCount; ++b) {
            // Block copies the same noise to all four channels, so the first row is enough.
            // Dividing each term by 60 makes the finished sum the mean.
            mean[b] += out.bands[b] / 60.0;
        }
    }
    // The widths add up to 44. Flat noise should give each band its width's part of that: band 3
    // gets 17 / 44 = 0.386, give or take 0.039.
    const std::array<double, kBandCount> widths{3.0, 4.0, 5.0, 17.0, 15.0};
    for (std::size_t b{0}; b < kBandCount; ++b) {
        EXPECT_NEAR(mean[b], widths[b] / 44.0, widths[b] / 44.0 * 0.1) << "band " << b;
    }
}

TEST_F(EegProcessorTest, WithoutSignalEverythingIsZero) {
    const std::vector<float> rail(1000, kRailUnits);
    processor.Process(rail, out);
    processor.Process(rail, out);
    EXPECT_FALSE(out.anySignal);
    // The exact comparison also rejects NaN, which a division by a zero total power would produce.
    EXPECT_TRUE(std::all_of(out.bands.begin(), out.bands.end(), [](float v) { return v == 0.0F; }));
    EXPECT_TRUE(std::all_of(out.rawValues.begin(), out.rawValues.end(), [](float v) { return v == 0.0F; }));
    EXPECT_EQ(out.attention, 0.0F);
    EXPECT_EQ(out.relaxation, 0.0F);
    EXPECT_EQ(out.workload, 0.0F);
}

TEST_F(EegProcessorTest, AttentionOfABlockLeavesTheRecordingAlone) {
    EegSignalModel model{4};
    std::array<ChannelCondition, kChannelCount> channels{};
    std::vector<std::vector<float>> blocks(5, std::vector<float>(kBlockValues));
    for (auto& block : blocks) {
        model.Generate({0.8F, 0.2F, 0.3F}, channels, 50.0, kSamplesPerSecond, block);
    }
    // This processor has no attention model, so the comparison at the end covers the filtered
    // samples and bands but not attention.
    EegProcessor plain{};
    EegSecond expected{};
    for (const auto& block : blocks) {
        plain.Process(block, expected);
        // Asking before Process, on the same block, is what makes the test sensitive: any filter
        // state the query moved on would alter the result that follows.
        EXPECT_GT(processor.AttentionOf(block), 0.0F);
        processor.Process(block, out);
    }
    EXPECT_EQ(out.filtered, expected.filtered);
    EXPECT_EQ(out.bands, expected.bands);
}

TEST_F(EegProcessorTest, MindStateChangeMovesTheIndices) {
    // A relaxed, unfocused minute, then focus: within five seconds attention
    // rises and relaxation falls clearly.
    EegSignalModel model{8};
    std::array<ChannelCondition, kChannelCount> channels{};
    channels[1].blinkWeight = 1.0;
    channels[2].blinkWeight = 1.0;
    std::vector<float> block(kBlockValues);
    // Runs the given number of seconds and averages the indices over the last `counted` of them.
    // With 20 and 10, seconds 10 to 19 count. The model and processor are captured by reference,
    // so a second call carries on from the first.
    const auto average{[&](MindState mind, int seconds, int counted) {
        double attention{0.0};
        double relaxation{0.0};
        for (int s{0}; s < seconds; ++s) {
            model.Generate(mind, channels, 50.0, kSamplesPerSecond, block);
            processor.Process(block, out);
            if (s >= seconds - counted) {
                attention += out.attention / static_cast<double>(counted);
                relaxation += out.relaxation / static_cast<double>(counted);
            }
        }
        return std::pair{attention, relaxation};
    }};
    // The calm run has to come first, since the focus run starts from the state it leaves behind.
    // Of the five focus seconds only the last two count, which leaves three for the change to take
    // effect.
    const auto [calmAttention, calmRelaxation]{average({0.1F, 0.9F, 0.3F}, 20, 10)};
    const auto [focusAttention, focusRelaxation]{average({0.9F, 0.1F, 0.3F}, 5, 2)};
    EXPECT_GT(focusAttention, calmAttention + 0.2);
    EXPECT_LT(focusRelaxation, calmRelaxation - 0.2);
    for (const double v : {calmAttention, calmRelaxation, focusAttention, focusRelaxation}) {
        EXPECT_LE(v, 1.0);
        EXPECT_GE(v, 0.0);
    }
}

// Uses TEST rather than the fixture, because SetUp would install a model. The signal is still
// detected, but both ways of getting attention give exactly zero.
TEST(EegProcessorWithoutModelTest, AttentionIsZero) {
    EegProcessor processor{};
    EegSecond out{};
    const std::vector<float> sine{test::Sine(20.0, 40.0, 250)};
    processor.Process(test::Block(sine, 0), out);
    EXPECT_TRUE(out.anySignal);
    EXPECT_EQ(out.attention, 0.0F);
    EXPECT_EQ(processor.AttentionOf(test::Block(sine, 0)), 0.0F);
}

}  // namespace
}  // namespace sim

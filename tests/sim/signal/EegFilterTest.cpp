#include <gtest/gtest.h>

#include "sim/signal/EegFilter.h"
#include "tests/sim/signal/SignalFixtures.h"

namespace sim {
namespace {

// Filters `seconds` seconds of `input` one block at a time, as the headband does.
std::vector<float> FilterInBlocks(EegFilter& filter, const std::vector<float>& input) {
    std::vector<float> output(input.size());
    for (std::size_t start{0}; start < input.size(); start += 250) {
        filter.Process(std::span<const float>{input}.subspan(start, 250), std::span<float>{output}.subspan(start, 250));
    }
    return output;
}

TEST(EegFilterTest, RemovesMainsHumAndOffsetButKeepsTheEeg) {
    static const struct {
        const char* name;
        double mainsHz;
    } cases[]{{"50 Hz mains", 50.0}, {"60 Hz mains", 60.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> alpha{test::Sine(10.0, 20.0, 1000)};
        const std::vector<float> hum{test::Sine(c.mainsHz, 300.0, 1000)};
        std::vector<float> clean(1000);
        std::vector<float> humming(1000);
        for (std::size_t i{0}; i < clean.size(); ++i) {
            clean[i] = 800.0F + alpha[i];
            humming[i] = clean[i] + hum[i];
        }
        EegFilter cleanFilter{250.0, c.mainsHz};
        EegFilter humFilter{250.0, c.mainsHz};
        const std::vector<float> expected{FilterInBlocks(cleanFilter, clean)};
        const std::vector<float> output{FilterInBlocks(humFilter, humming)};

        // From the second second on, what the 300 uV hum leaves is under 1 % of
        // it, and the 10 Hz rhythm keeps its size while the 800 uV offset goes.
        std::vector<float> residual(750);
        for (std::size_t i{0}; i < residual.size(); ++i) {
            residual[i] = output[250 + i] - expected[250 + i];
        }
        EXPECT_LT(test::Rms(residual.data(), residual.size()), 0.01 * test::Rms(hum.data(), hum.size()));
        EXPECT_NEAR(test::Rms(output.data() + 250, 750), test::Rms(alpha.data() + 250, 750),
                    0.03 * test::Rms(alpha.data(), 1000));
    }
}

TEST(EegFilterTest, PassBandIsFlatAndStopBandsAreDeep) {
    const EegFilter filter{250.0, 50.0};
    static const struct {
        double hz;
        double low;
        double high;
    } cases[]{{0.1, 0.0, 0.01},   {3.0, 0.95, 1.01},  {10.0, 0.98, 1.01},
              {25.0, 0.97, 1.01}, {50.0, 0.0, 0.001}, {80.0, 0.0, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_GE(filter.Magnitude(c.hz), c.low);
        EXPECT_LE(filter.Magnitude(c.hz), c.high);
    }
}

TEST(EegFilterTest, BlocksFilterAsOneContinuousSignal) {
    const std::vector<float> input{test::WhiteNoise(10.0, 1000, 3)};
    EegFilter inBlocks{};
    const std::vector<float> blockwise{FilterInBlocks(inBlocks, input)};
    EegFilter whole{};
    std::vector<float> once(input.size());
    whole.Process(input, once);
    for (std::size_t i{0}; i < input.size(); ++i) {
        ASSERT_FLOAT_EQ(blockwise[i], once[i]) << "sample " << i;
    }
}

TEST(EegFilterTest, LargeStartingOffsetDoesNotRing) {
    // A railing electrode starts at the converter's limit; the primed filter
    // reads (nearly) zero from the first sample instead of a decaying step.
    EegFilter filter{};
    std::vector<float> input(250, 32767.0F);
    std::vector<float> output(250);
    filter.Process(input, output);
    for (const float y : output) {
        ASSERT_LT(std::abs(y), 1.0F);
    }
}

}  // namespace
}  // namespace sim

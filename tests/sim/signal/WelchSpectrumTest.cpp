#include <gtest/gtest.h>

#include "sim/signal/BandPowers.h"
#include "sim/signal/WelchSpectrum.h"
#include "tests/sim/signal/SignalFixtures.h"

namespace sim {
namespace {

TEST(WelchSpectrumTest, PowerOfSineAndNoiseIsPreserved) {
    WelchSpectrum welch{};
    std::vector<float> psd(welch.BinCount());
    ASSERT_EQ(welch.BinCount(), 126U);
    ASSERT_DOUBLE_EQ(welch.BinHz(), 1.0);

    // A sine of amplitude A carries A^2 / 2; an offset adds nothing (means are removed).
    std::vector<float> sine{test::Sine(10.0, 20.0, 500)};
    for (float& s : sine) {
        s += 1000.0F;
    }
    EXPECT_EQ(welch.Compute(sine, psd), 3U);
    EXPECT_NEAR(BandPower(psd, welch.BinHz(), {0.0, 126.0}), 200.0, 200.0 * 0.02);
    EXPECT_NEAR(BandPower(psd, welch.BinHz(), {9.0, 12.0}), 200.0, 200.0 * 0.02);

    // White noise of variance s^2 spreads s^2 over the whole range.
    const std::vector<float> noise{test::WhiteNoise(5.0, 250 * 40, 11)};
    welch.Compute(noise, psd);
    EXPECT_NEAR(BandPower(psd, welch.BinHz(), {0.0, 126.0}), 25.0, 25.0 * 0.05);
}

TEST(WelchSpectrumTest, TooShortInputGivesNoSegments) {
    WelchSpectrum welch{};
    std::vector<float> psd(welch.BinCount(), 7.0F);
    const std::vector<float> samples(249, 1.0F);
    EXPECT_EQ(welch.Compute(samples, psd), 0U);
    for (const float p : psd) {
        EXPECT_EQ(p, 0.0F);
    }
}

}  // namespace
}  // namespace sim

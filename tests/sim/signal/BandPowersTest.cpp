/*
 * Checks how a power spectrum is summed into EEG bands. Test signals go through the Welch spectrum
 * first, and its bins and bin width are then handed to the band functions. Tones, white noise and
 * constant lines are used because their share in each band is known beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/signal/BandPowers.h"
#include "sim/signal/WelchSpectrum.h"
#include "tests/sim/signal/SignalFixtures.h"

namespace sim {
namespace {

// The spectrum buffer must have BinCount entries before Compute fills it, and BinHz tells the band
// function which frequency each bin stands for.
std::array<float, kBandCount> RelativeOf(const std::vector<float>& samples) {
    WelchSpectrum welch{};
    std::vector<float> psd(welch.BinCount());
    welch.Compute(samples, psd);
    std::array<float, kBandCount> bands{};
    RelativeBandPowers(psd, welch.BinHz(), bands);
    return bands;
}

TEST(BandPowersTest, PureToneLandsInItsBand) {
    static const struct {
        const char* name;
        double hz;
        std::size_t band;
    } cases[]{{"delta", 2.0, 0}, {"theta", 6.0, 1}, {"alpha", 10.0, 2}, {"beta", 20.0, 3}, {"gamma", 38.0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<float, kBandCount> bands{RelativeOf(test::Sine(c.hz, 30.0, 500))};
        EXPECT_GT(bands[c.band], 0.95F);
        // The five shares are parts of their common sum, so they add up to 1 whatever the signal's
        // strength.
        EXPECT_NEAR(bands[0] + bands[1] + bands[2] + bands[3] + bands[4], 1.0F, 1e-5F);
    }
}

TEST(BandPowersTest, WhiteNoiseFollowsTheBandWidths) {
    // 1 Hz bins: delta has 3 bins, theta 4, alpha 5, beta 17, gamma 15 of 44.
    const std::array<float, kBandCount> bands{RelativeOf(test::WhiteNoise(10.0, 250 * 120, 5))};
    const std::array<double, kBandCount> widths{3.0, 4.0, 5.0, 17.0, 15.0};
    for (std::size_t b{0}; b < kBandCount; ++b) {
        SCOPED_TRACE(b);
        // The tolerance is a tenth of each expected share, so narrow bands are held as strictly as
        // wide ones: delta is 3 / 44, about 0.068, give or take 0.007.
        EXPECT_NEAR(bands[b], widths[b] / 44.0, widths[b] / 44.0 * 0.1);
    }
}

// A constant line has no power in the bands whatever its level, so there is no total to divide by.
// The shares must then be exactly zero, not NaN.
TEST(BandPowersTest, FlatOrRailingLineIsSilent) {
    for (const float level : {0.0F, 32767.0F}) {
        SCOPED_TRACE(level);
        const std::vector<float> line(500, level);
        const std::array<float, kBandCount> bands{RelativeOf(line)};
        EXPECT_TRUE(std::all_of(bands.begin(), bands.end(), [](float v) { return v == 0.0F; }));
    }
}

TEST(BandPowersTest, NineValuesOfToneAndNoise) {
    WelchSpectrum welch{};
    std::vector<float> psd(welch.BinCount());
    std::array<float, kSpectralValueCount> raw{};
    std::array<float, kSpectralValueCount> norm{};

    // A 16 Hz tone of 10 units at 2 uV per unit: 50 units^2 = 200 uV^2, all of it
    // low beta (the window spreads it over 15-17 Hz).
    welch.Compute(test::Sine(16.0, 10.0, 500), psd);
    // The 4.0 is the square of 2 uV per unit, since power grows with the square of the scale.
    SpectralValues(psd, welch.BinHz(), 4.0, raw, norm);
    // Index 8 holds the total power in raw but the spectral entropy in norm. As the whole tone is
    // low beta, the total and index 4 must agree.
    EXPECT_NEAR(raw[8], 200.0F, 4.0F);
    EXPECT_NEAR(raw[4], 200.0F, 4.0F);
    EXPECT_GT(norm[4], 0.98F);
    EXPECT_LT(norm[8], 0.3F) << "one tone has a low spectral entropy";

    welch.Compute(test::WhiteNoise(3.0, 250 * 60, 9), psd);
    SpectralValues(psd, welch.BinHz(), 1.0, raw, norm);
    EXPECT_GT(norm[8], 0.95F) << "white noise has a spectral entropy near its maximum";
    float fractions{0.0F};
    // Stops before index 8, because the entropy there is not a share of the power and would spoil
    // the sum.
    for (std::size_t k{0}; k < 8; ++k) {
        fractions += norm[k];
    }
    EXPECT_NEAR(fractions, 1.0F, 1e-4F);
    EXPECT_NEAR(norm[5], 10.0F / 44.0F, 0.03F) << "high beta is 10 of 44 bins";
}

}  // namespace
}  // namespace sim

/*
 * Checks the synthetic EEG of EegSignalModel through its spectrum, its raw values and its static
 * amplitude functions. Most of the tests set up per-channel conditions, have Seconds generate one
 * recording, and cut it into channels that PowerOf measures in a chosen frequency range. Channels
 * of the same recording are compared with each other, so one left at its defaults can serve as the
 * reference.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/signal/BandPowers.h"
#include "sim/signal/EegSignalModel.h"
#include "sim/signal/WelchSpectrum.h"

namespace sim {
namespace {

// Generates the whole recording in one call. The result is channel-major: with n samples per
// channel, channel c occupies c * n up to (c + 1) * n, which is how the tests slice it.
std::vector<float> Seconds(EegSignalModel& model, const std::array<ChannelCondition, kChannelCount>& channels,
                           std::size_t seconds, MindState mind = {}) {
    std::vector<float> all(kChannelCount * kSamplesPerSecond * seconds);
    model.Generate(mind, channels, 50.0, kSamplesPerSecond * seconds, all);
    return all;
}

double PowerOf(std::span<const float> samples, FrequencyRange range) {
    WelchSpectrum welch{};
    std::vector<float> psd(welch.BinCount());
    welch.Compute(samples, psd);
    return BandPower(psd, welch.BinHz(), range);
}

TEST(EegSignalModelTest, WithoutContactTheLineRailsOrIsFlat) {
    EegSignalModel model{1};
    std::array<ChannelCondition, kChannelCount> channels{};
    channels[1].contact = false;
    channels[2].contact = false;
    channels[2].railWithoutContact = false;
    const std::vector<float> all{Seconds(model, channels, 2)};
    const std::size_t n{2 * kSamplesPerSecond};
    const std::span<const float> samples{all};
    // Channel 1 keeps the default railWithoutContact and must sit at the rail for its whole
    // length. Channel 2 turns it off and must be exactly zero.
    EXPECT_TRUE(std::all_of(all.begin() + n, all.begin() + 2 * n, [](float v) { return v == kRailUnits; }));
    EXPECT_TRUE(std::all_of(all.begin() + 2 * n, all.begin() + 3 * n, [](float v) { return v == 0.0F; }));
    EXPECT_GT(PowerOf(samples.subspan(0, n), kTotalRange), 10.0) << "a channel with contact carries EEG";
}

TEST(EegSignalModelTest, HumGrowsWithImpedance) {
    EegSignalModel model{2};
    std::array<ChannelCondition, kChannelCount> channels{};
    channels[0].impedanceOhms = 5000.0;
    channels[1].impedanceOhms = 400000.0;
    const std::vector<float> all{Seconds(model, channels, 4)};
    const std::size_t n{4 * kSamplesPerSecond};
    const std::span<const float> samples{all};
    const FrequencyRange mains{49.0, 52.0};
    const double good{PowerOf(samples.subspan(0, n), mains)};
    const double poor{PowerOf(samples.subspan(n, n), mains)};
    // Both channels come from the same call and differ only in impedance, so the ratio isolates
    // its effect on the range around 50 Hz.
    EXPECT_GT(poor, 1000.0 * good);
    // Hum has a floor: at 20 kOhm the amplitude is exactly zero, not merely small.
    EXPECT_EQ(EegSignalModel::HumAmplitude(20000.0), 0.0);
    EXPECT_GT(EegSignalModel::HumAmplitude(400000.0), 100.0);
}

TEST(EegSignalModelTest, BlinksShowOnTheFrontalChannels) {
    EegSignalModel model{3};
    std::array<ChannelCondition, kChannelCount> channels{};
    channels[1].blinkWeight = 1.0;
    const std::vector<float> all{Seconds(model, channels, 30)};
    const std::size_t n{30 * kSamplesPerSecond};
    const std::span<const float> samples{all};
    const FrequencyRange slow{1.0, 4.0};
    // Only the blink weight differs between the two channels. Welch averages over segments, so the
    // factor of three must hold for the thirty seconds as a whole, not just at a blink.
    EXPECT_GT(PowerOf(samples.subspan(n, n), slow), 3.0 * PowerOf(samples.subspan(0, n), slow));
}

TEST(EegSignalModelTest, RhythmsFollowTheMind) {
    // The amplitudes come from a static function, so no seed or noise blurs the comparison. The
    // third mind value is the same in both calls, leaving the first two to cause the difference.
    const auto relaxed{EegSignalModel::RhythmAmplitudes({0.1F, 0.9F, 0.2F})};
    const auto focused{EegSignalModel::RhythmAmplitudes({0.9F, 0.1F, 0.2F})};
    EXPECT_GT(relaxed[2], 3.0 * focused[2]) << "alpha";
    EXPECT_GT(focused[3], 2.0 * relaxed[3]) << "beta";
}

// Each model generates just once, so all three recordings start from a freshly seeded state. The
// samples must match exactly, without a tolerance.
TEST(EegSignalModelTest, SameSeedSameSignal) {
    EegSignalModel a{42};
    EegSignalModel b{42};
    EegSignalModel c{43};
    const std::array<ChannelCondition, kChannelCount> channels{};
    const std::vector<float> first{Seconds(a, channels, 1)};
    EXPECT_EQ(first, Seconds(b, channels, 1));
    EXPECT_NE(first, Seconds(c, channels, 1));
}

}  // namespace
}  // namespace sim

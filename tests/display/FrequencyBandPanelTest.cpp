/*
 * Feeds the frequency band panel with made-up band powers and checks its curves, page switching,
 * averages and band toggles. A test opens the panel over a connected first-generation headband,
 * reports a matrix of four channels by five bands, then sends a raw block that makes the panel
 * take the powers up. The panel spreads the drawing of one block over four frames, so Block steps
 * further frames before a test reads the curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/PlayerPrefs.h"
#include "tests/display/PanelsFixture.h"

namespace {

using paneltest::Floats;
using paneltest::OnPluginThread;

// Band powers where band b of channel c is value(c, b).
template <class F>
std::vector<float> Powers(F value) {
    std::vector<float> powers(20);
    for (int c{0}; c < 4; ++c) {
        for (int b{0}; b < 5; ++b) {
            // Values lie channel by channel, five bands each: channel 2, band 3 goes to 2 * 5 + 3
            // = 13.
            powers[static_cast<std::size_t>(c * 5 + b)] = value(c, b);
        }
    }
    return powers;
}

class FrequencyBandPanelTest : public paneltest::PanelsFixture {
protected:
    FrequencyBandPanel& Open() {
        // The link is up before the panel is built, and two frames pass before a test sends its
        // first block.
        Connect(paneltest::kFirstGeneration);
        FrequencyBandPanel& panel{BuildBands()};
        RunFrames(2);
        return panel;
    }
    // One block with these powers: the shown channel is drawn in the block's frame; runs three frames more.
    void Block(const std::vector<float>& powers) {
        // The powers are reported first so that they are in place when the raw block arrives. Its
        // 1000 samples are 250 for each of the four channels.
        ReportBands(powers);
        SendRaw(std::vector<float>(1000, 0.0F));
        // One more channel is drawn per frame, so after the shown one three frames finish the
        // other three.
        RunFrames(3);
    }
};

TEST_F(FrequencyBandPanelTest, PowersAreDrawnWithinEachBandsRange) {
    FrequencyBandPanel& panel{Open()};
    static const struct {
        int band;
        float power;
        float fraction;
    } cases[]{{2, 0.25F, 1.0F}, {2, 0.3F, 1.0F},  {2, 0.125F, 0.5F}, {0, 0.5F, 0.5F},
              {1, 0.2F, 0.25F}, {3, 0.35F, 1.0F}, {4, 0.05F, 0.25F}, {4, -1.0F, 0.0F}};
    // A fraction is the power divided by the top of the band's range, held to 0..1. Band 2 ends at
    // 0.25, so 0.125 gives 0.5 and 0.3 is cut to 1; band 1 ends at 0.8, so 0.2 gives 0.25; a
    // negative power gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.band) + " " + std::to_string(c.power));
        // The other bands stay at 0, so a curve fed from the wrong band would not show the
        // expected fraction.
        Block(Powers([&](int, int b) { return b == c.band ? c.power : 0.0F; }));
        for (int channel{0}; channel < 4; ++channel) {
            EXPECT_FLOAT_EQ(Newest(panel.Graph(c.band, channel)), c.fraction);
            EXPECT_FLOAT_EQ(DrawnNewest(panel.Graph(c.band, channel)), c.fraction);
        }
    }
}

TEST_F(FrequencyBandPanelTest, TheShownChannelIsDrawnAtOnceAndTheOthersInTheNextThreeFrames) {
    FrequencyBandPanel& panel{Open()};
    ASSERT_EQ(panel.shownChannel, 3);
    // Channel 1 is neither the first nor the last, so drawing it first can be told apart from
    // plain counting order.
    panel.ShowChannel(1);
    ReportBands(Powers([](int c, int) { return 0.1F * static_cast<float>(c + 1); }));
    // Sent without Block, whose three extra frames would already have drawn every channel.
    SendRaw(std::vector<float>(1000, 0.0F));
    // Lists the channels whose band 0 curve has a point, which is how a channel shows that its
    // turn has come.
    const auto drawn = [&] {
        std::vector<int> channels;
        for (int c{0}; c < 4; ++c) {
            if (!panel.Graph(0, c)->values().empty()) {
                channels.push_back(c);
            }
        }
        return channels;
    };
    EXPECT_EQ(drawn(), std::vector<int>{1});
    RunFrame();
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1}));
    RunFrame();
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2}));
    RunFrame();
    EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3}));
    // Nothing is left to draw, so the extra frame below must not add a second point to channel 0.
    EXPECT_FALSE(panel.UpdatePending());
    RunFrame();
    EXPECT_EQ(panel.Graph(0, 0)->values().size(), 1U) << "each channel once per block";

    // The channel shown is the only page up, by the generation's screen order (manager channel 1 is Center-
    // Right on the first generation: position 2).
    RunFrames(30);
    for (std::size_t position{0}; position < 4; ++position) {
        EXPECT_EQ(panel.tempChannels[position]->gameObject().activeSelf(), position == 2) << position;
    }
    // The two arrays hold the same pages in different orders: channelParents by manager channel,
    // tempChannels by screen position.
    EXPECT_EQ(panel.channelParents[1].get(), panel.tempChannels[2].get());
}

// The pages of the channels not shown start hidden; their curves take every block all the same and keep what they
// hold when their page comes up.
TEST_F(FrequencyBandPanelTest, AChannelShownLaterHasKeptItsCurves) {
    FrequencyBandPanel& panel{Open()};
    for (int block{0}; block < 3; ++block) {
        // Each channel and block gets its own power. For channel 0 the last block gives 0.05 * (0
        // + 2) = 0.1, the value expected at the end.
        Block(Powers([&](int c, int) { return 0.05F * static_cast<float>(c + block); }));
    }
    ASSERT_EQ(panel.Graph(1, 0)->values().size(), 3U);
    // The panel opens on channel 3, so the page of channel 0 was hidden while all three blocks
    // came in.
    panel.ShowChannel(0);
    RunFrames(30);
    ASSERT_TRUE(panel.channelParents[0]->gameObject().activeInHierarchy());
    EXPECT_EQ(panel.Graph(1, 0)->values().size(), 3U);
    EXPECT_FLOAT_EQ(DrawnNewest(panel.Graph(1, 0)), 0.1F / 0.8F) << "drawn where its page shows it";
}

TEST_F(FrequencyBandPanelTest, SmoothedCurvesAverageTheLastThreeBlocks) {
    FrequencyBandPanel& panel{Open()};
    Block(Powers([](int, int) { return 0.1F; }));
    // With one block in the window the mean is that block's own value, so both curves must agree
    // in every band.
    for (int b{0}; b < 5; ++b) {
        EXPECT_FLOAT_EQ(Newest(panel.SmoothedGraph(b, 2)), Newest(panel.Graph(b, 2))) << "after one block";
    }
    // These three blocks push the first 0.1 out of the window: (0.02 + 0.05 + 0.08) / 3 = 0.05.
    // Had it stayed, the mean of four would be 0.0625.
    for (const float alpha : {0.02F, 0.05F, 0.08F}) {
        Block(Powers([&](int, int b) { return b == 2 ? alpha : 0.1F; }));
    }
    EXPECT_EQ(panel.MovingList(2, 2).size(), 3U);
    EXPECT_NEAR(Newest(panel.SmoothedGraph(2, 2)), 0.05F / 0.25F, 1e-6F) << "blocks two to four";
    EXPECT_FLOAT_EQ(Newest(panel.Graph(2, 2)), 0.08F / 0.25F);
}

TEST_F(FrequencyBandPanelTest, OverallAveragesSpanChannelsAndBlocksUntilReset) {
    FrequencyBandPanel& panel{Open()};
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAlpha(), 0.0F) << "before any block";
    // Band 2 differs by channel, so its average must span them: (0.1 + 0.2 + 0.3 + 0.4) / 4 =
    // 0.25. The other bands are equal on all channels, 0.05 times the band number.
    Block(
        Powers([](int c, int b) { return b == 2 ? 0.1F * static_cast<float>(c + 1) : 0.05F * static_cast<float>(b); }));
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAlpha(), 0.25F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageDelta(), 0.0F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageTheta(), 0.05F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageBeta(), 0.15F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageGamma(), 0.2F);

    // Blocks while the live feed is off change neither curves nor averages.
    liveFeed = false;
    const std::size_t points{panel.Graph(2, 0)->values().size()};
    Block(Powers([](int, int) { return 0.9F; }));
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAlpha(), 0.25F);
    EXPECT_EQ(panel.Graph(2, 0)->values().size(), points);

    liveFeed = true;
    // A reset empties the moving windows too, so the next block is not averaged with blocks from
    // before it.
    panel.ResetGraphs();
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAlpha(), 0.0F);
    EXPECT_TRUE(panel.Graph(2, 0)->values().empty());
    EXPECT_EQ(panel.MovingList(2, 0).size(), 0U);
}

TEST_F(FrequencyBandPanelTest, BandTogglesHideTheirCurvesOnEveryChannel) {
    FrequencyBandPanel& panel{Open()};
    // The toggle is set without its callback, so the explicit call below is what makes the panel
    // read it.
    panel.frequencyFilters[3]->SetIsOnWithoutNotify(false);
    panel.ToggleDisplayFrequency(3);
    for (int c{0}; c < 4; ++c) {
        EXPECT_FALSE(panel.Graph(3, c)->gameObject().activeSelf());
        EXPECT_FALSE(panel.SmoothedGraph(3, c)->gameObject().activeSelf());
        EXPECT_TRUE(panel.Graph(2, c)->gameObject().activeSelf());
    }
    panel.frequencyFilters[3]->SetIsOnWithoutNotify(true);
    panel.ToggleDisplayFrequency(3);
    EXPECT_TRUE(panel.Graph(3, 0)->gameObject().activeSelf());
    panel.frequencyFilters[4]->SetIsOnWithoutNotify(false);
    // Band 4's toggle is already off, so an index of 5 or -1 that was clamped or wrapped to band 4
    // would hide its curve.
    panel.ToggleDisplayFrequency(5);
    panel.ToggleDisplayFrequency(-1);
    EXPECT_TRUE(panel.Graph(4, 0)->gameObject().activeSelf()) << "no band 5";
}

TEST_F(FrequencyBandPanelTest, TheDeltaSwitchHidesTheDeltaGroupAndIsStored) {
    FrequencyBandPanel& panel{Open()};
    EXPECT_FALSE(DisplayEvents::GetPref_DeltaFrequency(true, 0)) << "off while nothing is stored";
    // The second argument is the answer while nothing is stored: 0 gives false, 1 gives true.
    EXPECT_TRUE(DisplayEvents::GetPref_DeltaFrequency(true, 1));
    DisplayEvents::instance()->OnToggleDeltaFrequency.Invoke(false);
    EXPECT_FALSE(panel.uiGroup_delta[0]->activeSelf());
    // The default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("deltaFrequency", -1), 0);
    DisplayEvents::instance()->OnToggleDeltaFrequency.Invoke(true);
    EXPECT_TRUE(panel.uiGroup_delta[0]->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("deltaFrequency", -1), 1);
    EXPECT_TRUE(DisplayEvents::GetPref_DeltaFrequency(false, 0));
}

TEST_F(FrequencyBandPanelTest, BadPowersKeepThePanelRunningOutOfTheAveragesAndAreLoggedOnce) {
    FrequencyBandPanel& panel{Open()};
    Block(Powers([](int, int) { return 0.1F; }));
    const float nan{std::numeric_limits<float>::quiet_NaN()};
    const float inf{std::numeric_limits<float>::infinity()};
    // Sent twice over four channels and two bands, this makes 16 bad values, which must still give
    // one warning.
    Block(Powers([&](int, int b) { return b == 2 ? nan : (b == 3 ? inf : 0.1F); }));
    Block(Powers([&](int, int b) { return b == 2 ? nan : (b == 3 ? inf : 0.1F); }));
    EXPECT_FLOAT_EQ(Newest(panel.Graph(2, 0)), 0.0F) << "a NaN at the bottom edge";
    EXPECT_FLOAT_EQ(Newest(panel.Graph(3, 0)), 1.0F) << "an infinity at the top";
    // Bad values are left out and not counted as zeros; counting them would pull the average down
    // to 0.1 / 3.
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAlpha(), 0.1F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageBeta(), 0.1F);
    EXPECT_FLOAT_EQ(Newest(panel.SmoothedGraph(2, 0)), 0.1F / 0.25F);
    int warnings{0};
    for (const std::string& line : log().Lines()) {
        warnings += line.find("Frequency band panel: a band power that is not a finite number") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);

    // A matrix of the wrong shape is refused before it reaches the panel, which goes on with the last good one.
    Block(Powers([](int, int) { return 0.2F; }));
    // One value short of the 20 needed. Had it been taken, band 0 would show 0.9 in place of the
    // last good 0.2.
    ReportBands(std::vector<float>(19, 0.9F));
    SendRaw(std::vector<float>(1000, 0.0F));
    RunFrames(3);
    EXPECT_FLOAT_EQ(Newest(panel.Graph(0, 3)), 0.2F);
}

}  // namespace

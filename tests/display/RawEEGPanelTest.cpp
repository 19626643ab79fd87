/*
 * Drives the two raw EEG panels through the manager, with the test playing the plugin. A test
 * connects a band, builds a panel, lets frames run, then sends blocks and reads back the trace
 * parts. Samples appear there as fractions of the trace height, from 0 at the floor of the
 * generation's range to 1 at its ceiling. The live-feed flag, the full-size flag and the impedance
 * texts belong to the fixture, and the panel reads them through callbacks, so a test can change
 * them after the panel is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/display/PanelsFixture.h"

namespace {

using paneltest::Block;
using paneltest::Floats;
using paneltest::Ints;
using paneltest::OnPluginThread;

// TEST_F takes the suite name from the class, so this empty class gives these tests a name of
// their own on the shared fixture.
class RawEEGPanelTest : public paneltest::PanelsFixture {};

// Each channel's samples carry the channel in their value, so a trace shows which block it drew.
float ChannelSample(int channel, int i) { return static_cast<float>(channel * 10 + i % 7); }

TEST_F(RawEEGPanelTest, TracesShowTheirChannelBlocksInScreenOrderForEachGeneration) {
    // The sent samples run from 0 to 36 and lie inside both ranges, so clamping cannot make two
    // channels look alike. For the second generation the Left trace draws block 3 and Center-Left
    // draws block 0.
    static const struct {
        const char* version;
        float floor;
        float ceiling;
        // The manager's channel block drawn by the Left, Center-Left, Center-Right and Right traces.
        std::array<int, 4> blockOfTrace;
    } cases[]{{paneltest::kFirstGeneration, -80.0F, 80.0F, {3, 2, 1, 0}},
              {paneltest::kSecondGeneration, -180.0F, 180.0F, {3, 0, 1, 2}}};
    // The connection and the panel are made once; the loop then changes only the reported version,
    // so the same panel has to switch its order and range while running.
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    RunFrames(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        SetVersion(c.version);
        // Taken anew for each case, so the check below counts this block alone.
        const int drawn{panel.blocksDrawn()};
        SendFiltered(Block(ChannelSample));
        ASSERT_EQ(panel.blocksDrawn(), drawn + 1);
        const std::vector<float>& block{manager->GetFilteredEEG()};
        const auto traces{panel.TracesInScreenOrder()};
        const auto newest{panel.NewestValues()};
        for (std::size_t t{0}; t < 4; ++t) {
            SCOPED_TRACE(t);
            // The manager's block holds 250 samples per channel, one channel after another, so
            // block 3 starts at 750.
            const std::size_t offset{static_cast<std::size_t>(c.blockOfTrace[t] * 250)};
            const auto fraction = [&](std::size_t i) {
                // Sample 249 of channel 3 is 30 + 249 % 7 = 34. That gives 114 / 160 = 0.7125 in
                // the first range and 214 / 360, about 0.594, in the second.
                return (std::clamp(block[offset + i], c.floor, c.ceiling) - c.floor) / (c.ceiling - c.floor);
            };
            // Part 0 holds the newest 101 samples, part 2 the oldest 50, joined by shared samples.
            const auto part0{traces[t]->movingLineGraphs[0]->values()};
            ASSERT_EQ(part0.size(), 101U);
            // 101 samples ending at 249 start at 149.
            EXPECT_FLOAT_EQ(part0.front(), fraction(149));
            EXPECT_FLOAT_EQ(part0.back(), fraction(249));
            ASSERT_TRUE(newest[t].has_value());
            EXPECT_FLOAT_EQ(*newest[t], fraction(249));
            EXPECT_FLOAT_EQ(DrawnNewest(traces[t]->movingLineGraphs[0].get()), fraction(249)) << "drawn at once";
            const auto part2{traces[t]->movingLineGraphs[2]->values()};
            ASSERT_EQ(part2.size(), 50U);
            EXPECT_FLOAT_EQ(part2.front(), fraction(0));
            // Sample 49 is also the last of the 50 in part 2, which is what joins the two lines.
            EXPECT_FLOAT_EQ(traces[t]->movingLineGraphs[1]->values().front(), fraction(49));
        }
    }
}

TEST_F(RawEEGPanelTest, SamplesAreClampedToEachGenerationsRange) {
    // Covers both limits, values beyond them and values inside. In the first generation 40 gives
    // (40 + 80) / 160 = 0.75; in the second 100 gives (100 + 180) / 360.
    static const struct {
        const char* version;
        float sample;
        float fraction;
    } cases[]{{paneltest::kFirstGeneration, 80.0F, 1.0F},   {paneltest::kFirstGeneration, 500.0F, 1.0F},
              {paneltest::kFirstGeneration, -80.0F, 0.0F},  {paneltest::kFirstGeneration, -81.0F, 0.0F},
              {paneltest::kFirstGeneration, 40.0F, 0.75F},  {paneltest::kSecondGeneration, 100.0F, 280.0F / 360.0F},
              {paneltest::kSecondGeneration, 180.0F, 1.0F}, {paneltest::kSecondGeneration, -200.0F, 0.0F}};
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    RunFrames(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.version} + " " + std::to_string(c.sample));
        SetVersion(c.version);
        // One value for the whole block makes the expected fraction the same for the four traces,
        // whatever order they are in.
        SendFiltered(Block([&](int, int) { return c.sample; }));
        for (const auto& newest : panel.NewestValues()) {
            ASSERT_TRUE(newest.has_value());
            EXPECT_FLOAT_EQ(*newest, c.fraction);
        }
    }
}

TEST_F(RawEEGPanelTest, WithTheLiveFeedOffBlocksAreIgnoredAndTheTracesStandStill) {
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    RunFrames(2);
    liveFeed = false;
    // Copied into a vector, so later changes to the part cannot reach the values compared against.
    const std::vector<float> before{panel.leftChannelGraph->movingLineGraphs[0]->values().begin(),
                                    panel.leftChannelGraph->movingLineGraphs[0]->values().end()};
    SendFiltered(Block([](int, int) { return 40.0F; }));
    // At 250 points a second, half a second of scrolling would add 125 points, more than the 101
    // that part 0 holds, so movement would show.
    AdvanceSeconds(0.5);
    EXPECT_EQ(panel.blocksDrawn(), 0);
    const auto after{panel.leftChannelGraph->movingLineGraphs[0]->values()};
    EXPECT_EQ(before, std::vector<float>(after.begin(), after.end())) << "no block, no scrolling";

    // EEG stopped at the manager: ignored too, even with the feed on.
    liveFeed = true;
    // The feed is on again here, which leaves the manager's own switch as the reason the block is
    // not drawn.
    manager->SetReceiveEEG(false);
    SendFiltered(Block([](int, int) { return 40.0F; }));
    EXPECT_EQ(panel.blocksDrawn(), 0);
}

TEST_F(RawEEGPanelTest, BetweenBlocksTheTracesScrollAt250MidLinePointsASecond) {
    // A frame of 0.02 s at 250 points a second makes five points, the number checked below.
    SetFrameStep(0.02);
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    RunFrames(2);
    SendFiltered(Block([](int, int) { return 40.0F; }));
    const MovingLineGraph* newestPart{panel.leftChannelGraph->movingLineGraphs[0].get()};
    // The block's own frame ran its fixed step before the block arrived; the next frame's step adds five points.
    RunFrame();
    const auto values{newestPart->values()};
    ASSERT_EQ(values.size(), 101U);
    for (std::size_t i{0}; i < 5; ++i) {
        // 0.5 is the middle of the trace. The block's samples of 40 sit at 0.75, so the filler
        // points stand out from them.
        EXPECT_FLOAT_EQ(values[values.size() - 1 - i], 0.5F) << i;
    }
    // The sixth value from the end is the last sample of the block, pushed left by the five filler
    // points.
    EXPECT_FLOAT_EQ(values[values.size() - 6], 0.75F);
    // The points that left part 0 moved on into part 1 (its newest value is part 0's oldest).
    EXPECT_FLOAT_EQ(panel.leftChannelGraph->movingLineGraphs[1]->values().back(), values.front());
}

TEST_F(RawEEGPanelTest, OnlyTheSecondGenerationShowsImpedanceHeartRateAndOxygen) {
    static const struct {
        const char* version;
        bool shown;
    } cases[]{{paneltest::kFirstGeneration, false}, {paneltest::kSecondGeneration, true}};
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        SetVersion(c.version);
        // The fourth number comes back as the oxygen level and the fifth as the heart rate; the
        // other three are not checked here.
        OnPluginThread([this] { plugin->eeg->GetSPO2AndHeartRate(Ints({150, 90, 1, 97, 64})); });
        impedanceTexts = {"12.3 k\u03A9", "0.0 k\u03A9", "250.0 k\u03A9", "1.0 k\u03A9"};
        // The panel fetches the impedance texts itself, so it needs frames after they change
        // before its labels can match.
        RunFrames(3);
        EXPECT_EQ(panel.isKV2, c.shown);
        EXPECT_EQ(panel.impedanceCheck->activeSelf(), c.shown);
        EXPECT_EQ(panel.heartRateParent->activeSelf(), c.shown);
        EXPECT_EQ(panel.oxygenLevelParent->activeSelf(), c.shown);
        // The getters answer for both generations. What the first generation lacks is the display,
        // not the reading.
        EXPECT_EQ(panel.GetHeartRate(), "64");
        EXPECT_EQ(panel.GetOxygenLevel(), "97");
        if (c.shown) {
            EXPECT_EQ(panel.heartRateText->text(), "64");
            EXPECT_EQ(panel.oxygenLevelText->text(), "97");
            for (std::size_t i{0}; i < 4; ++i) {
                EXPECT_EQ(panel.impedanceChannels[i]->text(), impedanceTexts[i]);
            }
        } else {
            // This relies on the first generation being the first case: the label still has the
            // empty text it was built with.
            EXPECT_EQ(panel.impedanceChannels[0]->text(), "") << "no readings for the first generation";
        }
    }
}

TEST_F(RawEEGPanelTest, TheImpedanceToggleShowsTheReadingsAndSwitchesTheMeasurement) {
    Connect(paneltest::kSecondGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    RunFrames(2);
    panel.SimulatePressToggleImpedance(true);
    EXPECT_TRUE(panel.isImpedanceOn);
    EXPECT_TRUE(panel.impedanceToggle->isOn());
    EXPECT_TRUE(panel.impedanceObjects[0]->activeSelf());
    // The fixture's callback only records what it is asked. A single entry shows that one press
    // makes one request, although the toggle has a listener as well.
    EXPECT_EQ(impedanceSwitches, std::vector<bool>{true});

    // The dashboard switches it off when it leaves: the press is raised even if the toggle is already off.
    panel.SimulatePressToggleImpedance(false);
    panel.SimulatePressToggleImpedance(false);
    EXPECT_FALSE(panel.isImpedanceOn);
    EXPECT_FALSE(panel.impedanceObjects[0]->activeSelf());
    // The second false is recorded too, so a press that changes nothing still reaches the
    // measurement.
    EXPECT_EQ(impedanceSwitches, (std::vector<bool>{true, false, false}));
}

TEST_F(RawEEGPanelTest, ZoomShowsTheOlderPartsOnlyAtFullSize) {
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    RunFrames(2);
    // Counts the active parts of one trace, out of the ten the fixture builds.
    const auto shownParts = [&] {
        int shown{0};
        for (const auto& part : panel.rightChannelGraph->movingLineGraphs) {
            shown += part->gameObject().activeSelf() ? 1 : 0;
        }
        return shown;
    };
    // The fixture starts with fullSize false, so this is the small view.
    panel.ExpandOrCompressGraph();
    EXPECT_EQ(shownParts(), 5);
    // The panel asks for the size through a callback, so the new flag counts from the next call
    // on.
    fullSize = true;
    panel.ExpandOrCompressGraph();
    EXPECT_EQ(shownParts(), 10);
}

TEST_F(RawEEGPanelTest, BadSamplesAreDrawnInsideTheTraceAndLoggedOnce) {
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel2& panel{BuildRaw()};
    RunFrames(2);
    const float nan{std::numeric_limits<float>::quiet_NaN()};
    const float inf{std::numeric_limits<float>::infinity()};
    // The last three samples are -inf, +inf and NaN in that order, after ordinary samples of 40.
    const auto bad = [&](int, int i) { return i == 249 ? nan : (i == 248 ? inf : (i == 247 ? -inf : 40.0F)); };
    SendFiltered(Block(bad));
    // A second block with the same bad samples is what gives the count of warnings below its
    // meaning.
    SendFiltered(Block(bad));
    EXPECT_EQ(panel.blocksDrawn(), 2);
    const auto values{panel.rightChannelGraph->movingLineGraphs[0]->values()};
    // Part 0 starts at sample 149, so index 100 is sample 249. A NaN fails ordered comparisons, so
    // clamping alone would not bring it into range; the infinities do end up at the ceiling and
    // the floor.
    EXPECT_FLOAT_EQ(values[100], 0.5F) << "a NaN on the mid-line";
    EXPECT_FLOAT_EQ(values[99], 1.0F);
    EXPECT_FLOAT_EQ(values[98], 0.0F);
    EXPECT_FLOAT_EQ(values[97], 0.75F);
    // Looks at the points handed to the line renderer in each part, beyond the stored values
    // checked above.
    for (const auto& part : panel.rightChannelGraph->movingLineGraphs) {
        const engine::LineRenderer* line{part->lr.get()};
        for (int i{0}; i < line->positionCount(); ++i) {
            ASSERT_TRUE(std::isfinite(line->GetPosition(i).y));
        }
    }
    int warnings{0};
    for (const std::string& line : log().Lines()) {
        warnings += line.find("EEG panel: a block holds values that are not finite") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);

    // A block of the wrong length keeps the last good block in the manager; the panel goes on drawing.
    OnPluginThread([this] { plugin->eeg->EEG_GetFilteredData(Floats(std::vector<float>(999, 1.0F))); });
    RunFrame();
    SendFiltered(Block([](int, int) { return -40.0F; }));
    // Index 3 is the Right trace in screen order, and -40 gives (-40 + 80) / 160 = 0.25.
    EXPECT_FLOAT_EQ(*panel.NewestValues()[3], 0.25F);
}

// The earlier panel queues each raw block over ten frames and draws only once more than 500 samples wait.
TEST_F(RawEEGPanelTest, TheEarlierPanelStartsDrawingAfterMoreThanTwoBlocksAndLogsItsQueues) {
    SetFrameStep(0.02);
    Connect(paneltest::kFirstGeneration);
    RawEEGPanel& panel{BuildLegacyRaw()};
    RunFrames(2);
    // Each channel holds one constant, 0, 20, 40 or 60, so the height of a trace tells which
    // channel it draws.
    const auto block{Block([](int c, int) { return static_cast<float>(c * 20); })};
    SendRaw(block);
    // Five frames of 25 samples make 125. The frame that SendRaw itself runs adds nothing to this
    // count.
    RunFrames(5);
    EXPECT_EQ(panel.queues[0].size(), 125U) << "25 samples a frame";
    RunFrames(5);
    EXPECT_EQ(panel.queues[0].size(), 250U);
    SendRaw(block);
    RunFrames(10);
    EXPECT_EQ(panel.queues[0].size(), 500U);
    // Two blocks leave exactly 500 samples waiting, which is not yet enough: the count has to go
    // above 500.
    EXPECT_FALSE(panel.startDisplaying);
    EXPECT_TRUE(panel.rightChannelGraph->movingLineGraphs[0]->values().empty());

    SendRaw(block);
    // The third block takes the queues past 500 with its first 25 samples, so two frames are
    // enough for drawing to begin.
    RunFrames(2);
    ASSERT_TRUE(panel.startDisplaying);
    // Channel 0 (Right) holds zeros: mid-height of -80..80; channel 3 (Left) holds 60: 0.875.
    EXPECT_FLOAT_EQ(Newest(panel.rightChannelGraph->movingLineGraphs[0].get()), 0.5F);
    EXPECT_FLOAT_EQ(Newest(panel.leftChannelGraph->movingLineGraphs[0].get()), 0.875F);
    // Only the start of the line is matched here, since the numbers depend on the moment of
    // logging. The full format is checked next with fixed numbers, which go from the right channel
    // to the left.
    EXPECT_TRUE(log().HasFragment("CHANNEL QUEUE SIZES: RIGHT: "));
    EXPECT_EQ(RawEEGPanel::QueueSizesLine(1, 2, 3, 4),
              "CHANNEL QUEUE SIZES: RIGHT: 1 CENTER-RIGHT: 2 CENTER-LEFT: 3 LEFT: 4");
}

}  // namespace

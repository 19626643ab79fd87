/*
 * Sends attention, relaxation and workload values to the mental state panel and checks the curves,
 * their smoothed twins and the overall averages. Block reports the three values and then sends raw
 * samples, at which the panel adds a point to each curve. Drawing is done in the block's own
 * frame, so the tests read the curves without stepping further.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/display/PanelsFixture.h"

namespace {

class MentalStatePanelTest : public paneltest::PanelsFixture {
protected:
    MentalStatePanel& Open() {
        Connect(paneltest::kFirstGeneration);
        MentalStatePanel& panel{BuildMental()};
        RunFrames(2);
        return panel;
    }
    void Block(float attention, float relaxation, float workload) {
        ReportMentalState(attention, relaxation, workload);
        SendRaw(std::vector<float>(1000, 0.0F));
    }
};

TEST_F(MentalStatePanelTest, EachBlockAddsAPointToEveryCurveAndItsSmoothedTwin) {
    MentalStatePanel& panel{Open()};
    EXPECT_TRUE(panel.graphs[0]->activeSelf());
    EXPECT_FALSE(panel.graphStatus[0]->activeSelf());
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAttention(), 0.0F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageRelaxations(), 0.0F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageMentalWorkload(), 0.0F);

    Block(0.6F, 0.3F, 1.0F);
    EXPECT_FLOAT_EQ(Newest(panel.attentionGraph.get()), 0.6F);
    EXPECT_FLOAT_EQ(DrawnNewest(panel.attentionGraph.get()), 0.6F) << "drawn in the block's frame";
    EXPECT_FLOAT_EQ(Newest(panel.relaxationGraph.get()), 0.3F);
    EXPECT_FLOAT_EQ(Newest(panel.mentalWorkloadGraph.get()), 1.0F);
    EXPECT_FLOAT_EQ(Newest(panel.smoothenedAttentionGraph.get()), 0.6F);

    // Drops the first block, so the averages below rest on the four that follow.
    panel.ResetGraphs();
    for (const float attention : {0.2F, 0.4F, 0.6F, 0.8F}) {
        Block(attention, 0.5F, 0.1F);
    }
    // The smoothed curve takes the last three blocks, (0.4 + 0.6 + 0.8) / 3 = 0.6, while the
    // overall average takes all four, 2.0 / 4 = 0.5.
    EXPECT_FLOAT_EQ(Newest(panel.smoothenedAttentionGraph.get()), 0.6F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAttention(), 0.5F);
    EXPECT_FLOAT_EQ(panel.GetOverallAverageRelaxations(), 0.5F);
    EXPECT_NEAR(panel.GetOverallAverageMentalWorkload(), 0.1F, 1e-6F);
    EXPECT_EQ(panel.attentionGraph->values().size(), 4U);

    // Clears the overall averages and leaves the moving windows, where ResetGraphs also empties
    // the curves.
    panel.ResetAveraging();
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAttention(), 0.0F);
    EXPECT_EQ(panel.movingAttentionList.size(), 3U) << "the averages alone";
}

TEST_F(MentalStatePanelTest, ItTakesBlocksWhileEEGIsStartedWhateverTheLiveFeed) {
    MentalStatePanel& panel{Open()};
    liveFeed = false;
    Block(0.4F, 0.4F, 0.4F);
    EXPECT_EQ(panel.attentionGraph->values().size(), 1U);
    // Receiving EEG is what decides whether a block counts; with it off the curve stays at one
    // point.
    manager->SetReceiveEEG(false);
    RunFrame();
    Block(0.4F, 0.4F, 0.4F);
    EXPECT_EQ(panel.attentionGraph->values().size(), 1U);
}

TEST_F(MentalStatePanelTest, ValuesThatAreNotNumbersStayInsideTheCurveAndOutOfTheAverages) {
    MentalStatePanel& panel{Open()};
    const float nan{std::numeric_limits<float>::quiet_NaN()};
    Block(0.4F, 0.4F, 0.4F);
    Block(nan, std::numeric_limits<float>::infinity(), 0.4F);
    Block(nan, 0.4F, 0.4F);
    EXPECT_FLOAT_EQ(Newest(panel.attentionGraph.get()), 0.0F);
    // Read by index because a third block has followed: point 1 is the infinity, held at the top
    // edge.
    EXPECT_FLOAT_EQ(panel.relaxationGraph->values()[1], 1.0F);
    // Only the first block had a usable attention value, so the average is that value and not 0.4
    // / 3.
    EXPECT_FLOAT_EQ(panel.GetOverallAverageAttention(), 0.4F);
    EXPECT_FLOAT_EQ(Newest(panel.smoothenedAttentionGraph.get()), 0.4F);
    int warnings{0};
    for (const std::string& line : log().Lines()) {
        warnings += line.find("Mental state panel: a value that is not a finite number") != std::string::npos;
    }
    // Two NaNs and one infinity came in, yet the warning is given once.
    EXPECT_EQ(warnings, 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/streaming/StreamFixture.h"

namespace {

// The motion marks of whole scenarios on the virtual headband: the blocks in which the band turned, and none while
// it is worn still, the right way up or not.
class MotionMarksTest : public osctest::StreamFixture {
protected:
    struct Mark {
        double scenarioSeconds{0.0};
        streaming::MotionDetector::Block block;
    };

    // Every block's verdict from now until the scenario's clock reaches `untilSeconds`.
    std::vector<Mark> MarksUntil(double untilSeconds) {
        std::vector<Mark> marks;
        const auto token = streamer_->motionMarked.Add([&](const streaming::MotionDetector::Block& block) {
            marks.push_back(Mark{ScenarioSeconds(), block});
        });
        AdvanceSeconds(untilSeconds - ScenarioSeconds());
        streamer_->motionMarked.Remove(token);
        return marks;
    }

    static float LargestChange(const std::vector<Mark>& marks) {
        float largest{0.0F};
        for (const Mark& mark : marks) {
            largest = std::max(largest, mark.block.changeG);
        }
        return largest;
    }
};

TEST_F(MotionMarksTest, HeadMovementMarksTheBlockOfEachTurnAndNothingBetween) {
    Stream("C4:64:E3:5A:70:08_TALVIK", "head-movement.json");
    const std::vector<Mark> marks{MarksUntil(60.0)};
    ASSERT_GE(marks.size(), 45U);

    // The band turns over at these seconds of the scenario; its next reading comes with the next block.
    const std::vector<double> turns{20.5, 24.5, 40.5, 41.5};
    std::vector<double> marked;
    float smallestMarked{100.0F};
    for (const Mark& mark : marks) {
        if (mark.block.moving) {
            marked.push_back(mark.scenarioSeconds);
            smallestMarked = std::min(smallestMarked, mark.block.changeG);
        }
    }
    ASSERT_EQ(marked.size(), turns.size());
    for (std::size_t i{0}; i < turns.size(); ++i) {
        SCOPED_TRACE(turns[i]);
        EXPECT_GT(marked[i], turns[i]);
        EXPECT_LE(marked[i], turns[i] + 1.1);
    }
    std::printf("head movement: smallest change of a marked block %.3f g\n", static_cast<double>(smallestMarked));
    EXPECT_GT(smallestMarked, 1.5F) << "a turn changes Y from about +1 g to about -1 g";
}

TEST_F(MotionMarksTest, AStillBandMarksNothingWhicheverWayUpItIsWorn) {
    static const struct {
        const char* name;
        const char* address;
        const char* scenario;
        double seconds;
    } cases[]{
        {"upside down for a minute", "C4:64:E3:5A:50:06_TALVIK", "upside-down.json", 60.0},
        {"upright for ten minutes", osctest::kSecondGeneration, "", 600.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headband_.reset();
        RestartEngine();
        testsupport::ResetLink();
        // Four frames a second: the band still reports once a second, and ten minutes stay quick.
        SetFrameStep(0.25);
        Stream(c.address, c.scenario);
        const std::vector<Mark> marks{MarksUntil(c.seconds)};
        EXPECT_GE(static_cast<double>(marks.size()), c.seconds - 15.0);
        EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const Mark& m) { return m.block.moving; }), 0);
        std::printf("%s: largest change between two readings %.3f g over %zu blocks\n", c.name,
                    static_cast<double>(LargestChange(marks)), marks.size());
    }
}

}  // namespace

TEST_F(MotionMarksTest, ABandConnectedAfterAnotherIsNotComparedWithTheOthersLastReading) {
    Stream(osctest::kSecondGeneration);
    EXPECT_EQ(MarksUntil(ScenarioSeconds() + 5.0).size(), 5U);
    manager_->DisconnectKV();
    AdvanceSeconds(2.0);
    // The default scenario's first-generation band, worn upside down: the cache still holds the upright band's
    // last reading when it connects.
    const std::string next{"C4:64:E3:4B:01:01"};
    ASSERT_TRUE(headband_->headband()->SetUpsideDown(next, true));
    ASSERT_TRUE(manager_->ConnectKV(next + "_TALVIK"));
    const double connecting{ScenarioSeconds()};
    std::vector<Mark> marks;
    const auto token = streamer_->motionMarked.Add([&](const streaming::MotionDetector::Block& block) {
        marks.push_back(Mark{ScenarioSeconds(), block});
    });
    AdvanceSeconds(6.0);
    ASSERT_EQ(manager_->GetConnectionState(), 4);
    manager_->SetReceiveEEG(true);
    AdvanceSeconds(10.0);
    streamer_->motionMarked.Remove(token);
    EXPECT_LT(manager_->GetAccel(1), 0.0F);
    ASSERT_GE(marks.size(), 8U) << "from " << connecting;
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const Mark& m) { return m.block.moving; }), 0);
}

TEST_F(MotionMarksTest, ATurnWhileTheEegIsOffMarksNoBlockAfterItStartsAgain) {
    Stream(osctest::kSecondGeneration);
    manager_->SetReceiveEEG(false);
    AdvanceSeconds(3.0);
    ASSERT_TRUE(headband_->headband()->SetUpsideDown("C4:64:E3:5A:10:02", true));
    AdvanceSeconds(3.0);
    ASSERT_LT(manager_->GetAccel(1), 0.0F);
    manager_->SetReceiveEEG(true);
    const std::vector<Mark> marks{MarksUntil(ScenarioSeconds() + 5.0)};
    ASSERT_GE(marks.size(), 4U);
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const Mark& m) { return m.block.moving; }), 0);
}

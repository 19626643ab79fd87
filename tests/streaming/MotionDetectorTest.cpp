/*
 * Checks how MotionDetector turns accelerometer readings into a verdict per block. Readings go in
 * through AddReading, and EndBlock closes the block and returns the largest change between
 * consecutive readings and whether it passed the threshold. The last reading outlives the block,
 * so a change across a block boundary counts for the later block, until Reset forgets it.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "streaming/MotionDetector.h"

namespace {

using streaming::MotionDetector;
using Reading = std::array<float, 3>;

// The two poses differ only in the sign of Y, so turning over is a change of 1.96, far above the
// thresholds used here.
constexpr Reading kUpright{0.03F, 0.98F, 0.12F};
constexpr Reading kUpsideDown{0.03F, -0.98F, 0.12F};

TEST(MotionDetectorTest, ABlockIsMovingWhenTheChangeBetweenTwoReadingsPassesTheThreshold) {
    static const struct {
        const char* name;
        // The readings of each block, in order.
        std::vector<std::vector<Reading>> blocks;
        // Holds one verdict per block, including a block without readings.
        std::vector<bool> moving;
    } cases[]{
        {"a first reading has nothing to change from", {{kUpsideDown}, {kUpsideDown}}, {false, false}},
        {"a still band jitters below the threshold",
         {{kUpright}, {{0.045F, 0.99F, 0.156F}}, {{0.015F, 0.97F, 0.084F}}},
         {false, false, false}},
        {"turning over marks the block of the turn only",
         {{kUpright}, {kUpsideDown}, {kUpsideDown}},
         {false, true, false}},
        {"the change is measured from the block before", {{kUpright}, {}, {kUpsideDown}}, {false, false, true}},
        {"a move and back within one block", {{kUpright}, {{0.5F, 0.7F, 0.12F}, kUpright}}, {false, true}},
        {"just below the threshold", {{kUpright}, {{0.03F, 0.98F + 0.24F, 0.12F}}}, {false, false}},
        {"just above it", {{kUpright}, {{0.03F, 0.98F + 0.26F, 0.12F}}}, {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new detector per case starts with no previous reading and with the default threshold,
        // which the last two cases pin between 0.24 and 0.26.
        MotionDetector detector;
        std::vector<bool> moving;
        for (const auto& block : c.blocks) {
            for (const Reading& reading : block) {
                detector.AddReading(reading);
            }
            moving.push_back(detector.EndBlock().moving);
        }
        EXPECT_EQ(moving, c.moving);
    }
}

TEST(MotionDetectorTest, ReportsTheLargestChangeCountsMovingBlocksClearsAndForgets) {
    MotionDetector detector{0.5F};
    detector.AddReading(kUpright);
    detector.AddReading({0.03F, 0.58F, 0.12F});
    // The steps are 0.4 and then sqrt(0.3^2 + 0.4^2) = 0.5. The block reports the larger step, not
    // the 0.64 between its first and last readings.
    detector.AddReading({0.33F, 0.58F, 0.52F});
    const MotionDetector::Block block{detector.EndBlock()};
    EXPECT_FLOAT_EQ(block.changeG, 0.5F);
    EXPECT_FALSE(block.moving) << "the threshold itself is not passed";

    detector.SetThreshold(0.45F);
    // Compared with the last reading of the block before, this is a change of about 0.64, so a
    // single reading is enough to mark the block.
    detector.AddReading(kUpright);
    EXPECT_TRUE(detector.EndBlock().moving);
    // A change cleared before the block ends is no block's; the next change starts from the last reading.
    detector.AddReading(kUpsideDown);
    detector.ClearChange();
    EXPECT_FALSE(detector.EndBlock().moving);
    detector.AddReading(kUpright);
    EXPECT_TRUE(detector.EndBlock().moving);
    // After a reset the next band's first reading is not compared with this one's last.
    detector.Reset();
    detector.AddReading(kUpsideDown);
    const MotionDetector::Block afterReset{detector.EndBlock()};
    EXPECT_FALSE(afterReset.moving);
    EXPECT_EQ(afterReset.changeG, 0.0F);
    // The counters survive Reset: four blocks ended before it and one after, and two of the first
    // four were moving.
    EXPECT_EQ(detector.blocks(), 5U);
    EXPECT_EQ(detector.movingBlocks(), 2U);
}

}  // namespace

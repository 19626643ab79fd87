// The link-quality figures from block arrivals on the virtual clock: a steady stream, blocks left out, blocks held
// back and the return to normal, and a new connection starting afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/VirtualClock.h"
#include "manager/LinkQuality.h"

namespace {

constexpr double kFrame{1.0 / 45.0};

// A band sending one block a second, each `delay` after its beat, taken by the next frame after it arrives.
class LinkQualityTest : public ::testing::Test {
protected:
    LinkQualityTest() { quality_.SetClock(clock_); }

    // Plays the blocks of seconds [from, to): `drop(second)` leaves one out, `delay(second)` holds it back.
    template <class Drop, class Delay>
    void Play(int from, int to, Drop drop, Delay delay) {
        for (int second = from; second < to; ++second) {
            if (drop(second)) {
                continue;
            }
            const double arrival{static_cast<double>(second) + 0.3 + delay(second)};
            MoveTo(arrival);
            quality_.BlockArrived();
            // The frame after the callback: frames fall on multiples of kFrame.
            MoveTo(std::ceil(arrival / kFrame) * kFrame);
            quality_.BlockDrawn();
        }
        MoveTo(static_cast<double>(to));
    }
    void Steady(int from, int to) {
        Play(
            from, to, [](int) { return false; }, [](int) { return 0.0; });
    }
    void MoveTo(double time) { clock_->Advance(time - clock_->Now()); }

    std::shared_ptr<engine::VirtualClock> clock_{std::make_shared<engine::VirtualClock>(0.0)};
    LinkQuality quality_;
};

TEST_F(LinkQualityTest, ASteadyStreamIsAllThereAndDrawnWithinAFrame) {
    EXPECT_FALSE(quality_.Read().receiving);
    Steady(0, 120);
    const LinkQuality::Reading reading{quality_.Read()};
    EXPECT_TRUE(reading.receiving);
    EXPECT_NEAR(reading.blocksPerSecond, 1.0, 1e-9);
    EXPECT_NEAR(reading.receivedPercent, 100.0, 1e-6);
    EXPECT_EQ(reading.missingLastMinute, 0);
    EXPECT_EQ(reading.missingTotal, 0);
    EXPECT_LE(reading.delayP99Ms, kFrame * 1000.0 + 1e-6);
    EXPECT_LE(reading.delayMedianMs, reading.delayP99Ms);
}

TEST_F(LinkQualityTest, AYoungConnectionIsMeasuredOverItsOwnLength) {
    Steady(0, 3);
    EXPECT_NEAR(quality_.Read().receivedPercent, 100.0, 1.0);
}

TEST_F(LinkQualityTest, LostAndLateBlocksShowAtOnceAndFadeWithinAMinute) {
    Steady(0, 120);
    // From second 120 every tenth block is lost and every block is 200 ms late.
    const auto lost{[](int second) { return second % 10 == 5; }};
    const auto late{[](int) { return 0.2; }};
    Play(120, 121, lost, late);
    EXPECT_NEAR(quality_.Read().delayP99Ms, 200.0, 25.0) << "within a second of the change";
    Play(121, 130, lost, late);
    LinkQuality::Reading reading{quality_.Read()};
    EXPECT_NEAR(reading.receivedPercent, 90.0, 0.5) << "the rate's ten seconds hold one lost block";
    EXPECT_EQ(reading.missingLastMinute, 1);
    Play(130, 160, lost, late);
    reading = quality_.Read();
    EXPECT_NEAR(reading.delayMedianMs, 200.0, 25.0) << "half the minute's blocks are late";
    EXPECT_EQ(reading.missingLastMinute, 4);
    EXPECT_EQ(reading.missingTotal, 4);

    // Back to normal: the late blocks leave the minute.
    Steady(160, 221);
    reading = quality_.Read();
    EXPECT_NEAR(reading.receivedPercent, 100.0, 1e-6);
    EXPECT_EQ(reading.missingLastMinute, 0);
    EXPECT_EQ(reading.missingTotal, 4);
    EXPECT_LE(reading.delayP99Ms, kFrame * 1000.0 + 1e-6);
}

TEST_F(LinkQualityTest, ANewConnectionStartsAfresh) {
    Play(
        0, 60, [](int second) { return second % 4 == 1; }, [](int) { return 0.0; });
    ASSERT_GT(quality_.Read().missingTotal, 0);
    quality_.BlockArrived();  // a block of the old connection, never taken
    quality_.Reset();
    EXPECT_FALSE(quality_.Read().receiving);
    quality_.BlockDrawn();  // nothing waits: nothing counted
    EXPECT_FALSE(quality_.Read().receiving);
    Steady(60, 80);
    EXPECT_EQ(quality_.Read().missingTotal, 0);
    EXPECT_NEAR(quality_.Read().receivedPercent, 100.0, 1e-6);
}

}  // namespace

// The headband's time line over the engine's clock: a factor changes the rate from that moment on without a jump,
// and is kept within its bounds.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/VirtualClock.h"
#include "sim/SpeedClock.h"

namespace sim {
namespace {

TEST(SpeedClockTest, TheRateChangesFromNowOnWithoutAJump) {
    const auto base{std::make_shared<engine::VirtualClock>(0.0)};
    base->Advance(5.0);
    SpeedClock clock{base};
    EXPECT_DOUBLE_EQ(clock.Now(), 5.0) << "at speed 1 it reads the engine's clock";
    base->Advance(2.0);
    EXPECT_DOUBLE_EQ(clock.Now(), 7.0);

    clock.SetSpeed(4.0);
    EXPECT_DOUBLE_EQ(clock.Now(), 7.0) << "no jump when the speed changes";
    base->Advance(1.5);
    EXPECT_DOUBLE_EQ(clock.Now(), 13.0);

    clock.SetSpeed(0.5);
    base->Advance(2.0);
    EXPECT_DOUBLE_EQ(clock.Now(), 14.0);
}

TEST(SpeedClockTest, TheFactorStaysWithinItsBounds) {
    static const struct {
        const char* name;
        double asked;
        double kept;
    } cases[]{
        {"zero", 0.0, SpeedClock::kMinSpeed},
        {"negative", -3.0, SpeedClock::kMinSpeed},
        {"too fast", 1000.0, SpeedClock::kMaxSpeed},
        {"within", 8.0, 8.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base{std::make_shared<engine::VirtualClock>(0.0)};
        SpeedClock clock{base};
        clock.SetSpeed(c.asked);
        EXPECT_DOUBLE_EQ(clock.speed(), c.kept);
        base->Advance(1.0);
        EXPECT_DOUBLE_EQ(clock.Now(), c.kept);
    }
}

}  // namespace
}  // namespace sim

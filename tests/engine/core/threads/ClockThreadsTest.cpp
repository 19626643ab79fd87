#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/FixedWallClock.h"
#include "engine/core/VirtualClock.h"

namespace {

// The virtual headband's plugin thread reads the clocks while the main thread moves them: the readings must be
// race-free and never go back.
TEST(ClockThreadsTest, ClocksMayBeReadWhileTheMainThreadMovesThem) {
    auto clock = std::make_shared<engine::VirtualClock>(0.01);
    auto wall = std::make_shared<engine::FixedWallClock>(std::chrono::system_clock::time_point{std::chrono::hours{1}});
    wall->Follow(clock);
    std::atomic<bool> stop{false};
    std::atomic<int> backwards{0};
    std::thread reader{[&] {
        double last = 0.0;
        auto lastWall = wall->UtcNow();
        while (!stop.load()) {
            const double now = clock->Now();
            const auto nowWall = wall->UtcNow();
            backwards += (now < last || nowWall < lastWall) ? 1 : 0;
            last = now;
            lastWall = nowWall;
        }
    }};
    for (int i = 0; i < 20000; ++i) {
        clock->BeginFrame();
        if (i % 1000 == 0) {
            wall->SetUtcOffsetMinutes(i / 1000);
        }
    }
    stop = true;
    reader.join();
    EXPECT_EQ(backwards.load(), 0);
    EXPECT_NEAR(clock->Now(), 200.0, 1e-6);
}

}  // namespace

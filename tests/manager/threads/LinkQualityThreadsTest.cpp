// The link-quality figures with the plugin's thread reporting arrivals while the main thread takes blocks and reads
// the figures (run under the thread sanitizer in CI).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/core/VirtualClock.h"
#include "manager/LinkQuality.h"

namespace {

TEST(LinkQualityThreadsTest, ArrivalsOnAnotherThreadAreCountedOnceEach) {
    const auto clock{std::make_shared<engine::VirtualClock>(0.0)};
    LinkQuality quality;
    quality.SetClock(clock);
    constexpr int kBlocks{2000};
    std::atomic<int> sent{0};
    std::atomic<int> taken{0};
    std::thread plugin{[&] {
        for (int i = 0; i < kBlocks; ++i) {
            // One block a second: the next arrives once the main thread has taken the last and moved the clock on.
            while (taken.load() < i) {
                std::this_thread::yield();
            }
            quality.BlockArrived();
            sent.fetch_add(1);
        }
    }};
    while (taken.load() < kBlocks) {
        if (sent.load() > taken.load()) {
            // Drawn half a second after its callback, in the middle of the period.
            clock->Advance(0.5);
            quality.BlockDrawn();
            (void)quality.Read();
            clock->Advance(0.5);
            taken.fetch_add(1);
        } else {
            std::this_thread::yield();
        }
    }
    plugin.join();
    const LinkQuality::Reading reading{quality.Read()};
    EXPECT_TRUE(reading.receiving);
    EXPECT_EQ(reading.missingTotal, 0) << "arrivals a second apart, none lost";
    EXPECT_NEAR(reading.receivedPercent, 100.0, 1e-6);
    EXPECT_NEAR(reading.delayMedianMs, 500.0, 1e-3);
}

}  // namespace

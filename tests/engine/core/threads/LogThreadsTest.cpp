#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Plugin threads log while the main thread reads the capture: every line arrives whole, none is lost.
TEST(LogThreadsTest, LinesFromSeveralThreadsArriveWhole) {
    engine::ScopedLogCapture capture;
    engine::Log::SetStderrEnabled(false);
    constexpr int kThreads = 6;
    constexpr int kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                engine::Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    // Reading while the writers write must be race-free.
    int seen = 0;
    while (seen < kThreads * kLines) {
        seen = static_cast<int>(capture.Lines().size());
        std::this_thread::yield();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    engine::Log::SetStderrEnabled(true);
    ASSERT_EQ(capture.Lines().size(), static_cast<std::size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(capture.Has("thread " + std::to_string(t) + " line " + std::to_string(kLines - 1)));
    }
}

}  // namespace

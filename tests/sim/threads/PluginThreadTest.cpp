#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "sim/PluginThread.h"
#include "tests/sim/threads/FastClock.h"

namespace sim {
namespace {

TEST(PluginThreadTest, PumpRunsWhatIsDueInOrderAndWaitsForIt) {
    PluginThread thread{PluginThread::Mode::Pumped, nullptr};
    std::mutex mutex;
    std::vector<std::string> ran;
    const auto note{[&](std::string what) {
        const std::lock_guard lock{mutex};
        ran.push_back(std::move(what) + "@" + std::to_string(thread.Now()).substr(0, 3));
    }};
    thread.PostAt(2.0, [&] { note("b"); });
    thread.PostAt(1.0, [&] {
        note("a");
        // A task's own schedule runs in the same pump when it falls due.
        thread.PostAfter(0.5, [&] { note("a2"); });
    });
    thread.PostAt(2.0, [&] { note("c"); });
    thread.Post([&] { note("now"); });

    thread.Pump(1.9);
    {
        const std::lock_guard lock{mutex};
        EXPECT_EQ(ran, (std::vector<std::string>{"now@0.0", "a@1.0", "a2@1.5"}));
    }
    thread.Pump(1.0);  // time does not go back
    thread.Pump(2.0);
    const std::lock_guard lock{mutex};
    EXPECT_EQ(ran, (std::vector<std::string>{"now@0.0", "a@1.0", "a2@1.5", "b@2.0", "c@2.0"}));
    EXPECT_EQ(thread.PendingTasks(), 0U);
}

TEST(PluginThreadTest, PostedWorkWaitsForThePumpAndRunsOnTheThread) {
    PluginThread thread{PluginThread::Mode::Pumped, nullptr};
    std::atomic<bool> ran{false};
    std::atomic<bool> onThread{false};
    thread.Post([&] {
        onThread = thread.IsPluginThread();
        ran = true;
    });
    EXPECT_EQ(thread.PendingTasks(), 1U) << "nothing runs between pumps";
    EXPECT_FALSE(ran);
    thread.Pump(0.0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onThread);
    EXPECT_FALSE(thread.IsPluginThread());
}

TEST(PluginThreadTest, PumpsWithNothingDueOnlyMoveTimeOn) {
    PluginThread thread{PluginThread::Mode::Pumped, nullptr};
    std::atomic<int> ran{0};
    std::atomic<double> ranAt{-1.0};
    for (int frame = 1; frame <= 100; ++frame) {
        thread.Pump(frame * 0.01);
    }
    EXPECT_EQ(thread.PumpHandoffs(), 0U) << "an empty queue needs no thread";
    EXPECT_DOUBLE_EQ(thread.Now(), 1.0) << "but the time still moves";

    // Posted from outside between pumps, due later: the pumps before it stay quiet, the one reaching it runs
    // it on the thread, at its own time, and the task it posts runs when that falls due.
    thread.PostAfter(0.05, [&] {
        ranAt = thread.IsPluginThread() ? thread.Now() : -2.0;
        ++ran;
        thread.PostAfter(0.5, [&] { ++ran; });
    });
    thread.Pump(1.02);
    thread.Pump(1.04);
    EXPECT_EQ(thread.PumpHandoffs(), 0U);
    EXPECT_EQ(ran, 0);
    thread.Pump(1.06);
    EXPECT_EQ(ran, 1);
    EXPECT_DOUBLE_EQ(ranAt, 1.05);
    const std::uint64_t afterFirst{thread.PumpHandoffs()};
    EXPECT_EQ(afterFirst, 1U);
    thread.Pump(1.5);
    EXPECT_EQ(thread.PumpHandoffs(), afterFirst);
    thread.Pump(1.0);  // an earlier time runs only what is already due: nothing
    EXPECT_EQ(ran, 1);
    thread.Pump(1.56);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(thread.PendingTasks(), 0U);
}

using test::FastClock;

TEST(PluginThreadTest, RealTimeFollowsTheClock) {
    auto clock{std::make_shared<FastClock>()};
    PluginThread thread{PluginThread::Mode::RealTime, clock};
    std::atomic<int> ticks{0};
    std::atomic<double> lastDue{0.0};
    std::function<void(double)> tick;
    tick = [&](double due) {
        lastDue = thread.Now();
        EXPECT_EQ(thread.Now(), due);
        if (++ticks < 20) {
            thread.PostAt(due + 1.0, [&, due] { tick(due + 1.0); });
        }
    };
    thread.PostAt(1.0, [&] { tick(1.0); });
    // Twenty virtual seconds are a fifth of a real second.
    while (ticks < 20 && clock->Now() < 1000.0) {
        std::this_thread::yield();
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(lastDue, 20.0);
    EXPECT_GE(clock->Now(), 20.0) << "no task runs before its time";
}

}  // namespace
}  // namespace sim

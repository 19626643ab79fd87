// The desktop bridge's UI thread and the Bluetooth stand-in used from many threads.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/android/BluetoothAdapterStandIn.h"
#include "platform/android/DesktopJavaBridge.h"

namespace {

using platform::DesktopJavaBridge;

TEST(DesktopJavaBridgeThreadTest, TheUiThreadRunsTasksInPostingOrderOffTheCaller) {
    DesktopJavaBridge bridge{DesktopJavaBridge::UiThreadMode::Thread};
    std::vector<int> order;  // touched only on the UI thread until the wait below
    // Starts true and can only be cleared, so a single task on the wrong thread is enough to fail
    // the test. It is atomic because the tasks write it on another thread.
    std::atomic<bool> offCaller{true};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 100; ++i) {
        // The index is captured by value because the loop has moved on by the time the task runs.
        // The rest is captured by reference and must outlive the tasks, which the wait below makes
        // sure of.
        ASSERT_TRUE(bridge.RunOnUiThread(bridge.standInActivity(), [&, i] {
            order.push_back(i);
            if (std::this_thread::get_id() == caller || !bridge.IsUiThread()) {
                offCaller = false;
            }
        }));
    }
    // After this wait no task is running or queued, so the plain vector may be read on this
    // thread.
    bridge.WaitUntilUiThreadIdle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(offCaller);
}

// Four threads post 200 tasks each while the main thread keeps changing the current activity; all
// 800 must run.
TEST(DesktopJavaBridgeThreadTest, ManyThreadsFindClassesAndPostAtOnce) {
    DesktopJavaBridge bridge{DesktopJavaBridge::UiThreadMode::Thread};
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                EXPECT_TRUE(bridge.FindClass(platform::JavaBridge::kEnginePlayerClassName));
                (void)bridge.RunOnUiThread(bridge.standInActivity(), [&] { ran.fetch_add(1); });
            }
        });
    }
    for (int i = 0; i < 100; ++i) {
        bridge.SetCurrentActivity(i % 2 == 0 ? nullptr : bridge.standInActivity());
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The joins come first, since only then can no more tasks be posted. The wait then lets the
    // queue run out before the count is read.
    bridge.WaitUntilUiThreadIdle();
    EXPECT_EQ(ran.load(), 800);
}

TEST(DesktopJavaBridgeThreadTest, BluetoothSwitchesFromManyThreadsReachListenersInOrder) {
    platform::BluetoothAdapterStandIn adapter{true};
    std::vector<bool> heard;  // listeners never run at the same time
    adapter.AddStateListener([&](bool on) { heard.push_back(on); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // For the same i, threads 0 and 2 ask for one state while threads 1 and 3 ask for
                // the other. Many of the calls therefore race to change the state, and many others
                // change nothing.
                adapter.SetEnabled((i + t) % 2 == 0);
                (void)adapter.isEnabled();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Every report is a change: the states alternate, ending with the adapter's state.
    ASSERT_FALSE(heard.empty());
    // A report of a call that changed nothing, or two reports handed out in the wrong order, would
    // put two equal states next to each other.
    for (std::size_t i = 1; i < heard.size(); ++i) {
        EXPECT_NE(heard[i], heard[i - 1]);
    }
    EXPECT_EQ(heard.back(), adapter.isEnabled());
}

}  // namespace

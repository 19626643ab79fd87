/*
 * Puts the manager under real threads: plugin callbacks are made from worker threads while the
 * test's own thread runs frames and calls the getters. The plugin object comes from the fixture,
 * and StartConnected runs before the workers start. Each test then stops its workers, joins them
 * and runs further frames before it checks the results, so the checks see everything that was
 * delivered and nothing can still be arriving.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/manager/ManagerFixture.h"

namespace {

using managertest::Bools;
using managertest::Floats;

class ManagerThreadsTest : public managertest::ManagerFixture {};

// The plugin thread delivers blocks and values as fast as it can while the main
// thread runs frames and reads every getter; the thread sanitizer checks that
// nothing races, and the counts check that no block is lost or raised twice.
TEST_F(ManagerThreadsTest, PluginDeliversAtFullSpeedWhileTheMainThreadRunsFrames) {
    StartConnected();
    manager->SetReceiveEEG(true);
    const auto mainThread = std::this_thread::get_id();
    // Plain variables are enough because the event should be raised only from RunFrame on this
    // thread. A raise on the plugin thread would set the flag and would also be a data race for
    // the sanitizer to report.
    int rawEvents{0};
    bool eventOffMainThread{false};
    manager->rawEegGrabbed += [&] {
        ++rawEvents;
        eventOffMainThread = eventOffMainThread || std::this_thread::get_id() != mainThread;
    };

    constexpr int kBlocks{400};
    std::atomic<bool> done{false};
    std::thread pluginThread{[this, &done] {
        auto& proxy = *plugin->eeg;
        for (int i = 0; i < kBlocks; ++i) {
            // Every sample of block i holds the value i, so a getter's result tells which block it
            // came from. Whole numbers up to 399 are exact in a float, which lets the checks below
            // use plain equality.
            const auto value = static_cast<float>(i);
            proxy.EEG_GetRawDataFloat(Floats(std::vector<float>(1000, value)));
            proxy.EEG_GetFilteredData(Floats(std::vector<float>(1000, value)));
            proxy.EEG_GetAttention(value / kBlocks);
            proxy.EEG_GetABDT(Floats(std::vector<float>(20, value)));
            proxy.EEG_GetImpedance(Floats({value, value, value, value}));
            proxy.EEG_GetAccXYZ(Floats(std::vector<float>(9, value)));
            proxy.EEG_ChannelStatus(Bools({true, i % 2 == 0, true, false}));
            proxy.EEG_GetBattery(std::to_string(i));
            proxy.GetKelvaraVersion(std::string{"KV2."} + std::to_string(i));
            proxy.EEG_GetMCUID(std::string{"MCU"} + std::to_string(100000 + i));
            // The last block is number 399, which is odd, so the command acknowledged last is
            // "AC".
            proxy.commandACK(i % 2 == 0 ? std::string{"DC"} : std::string{"AC"});
        }
        // Set after the last delivery, so the main loop may stop with blocks that no frame has
        // handled yet. The frame after the join picks those up.
        done = true;
    }};

    // Adding up what the getters return, and checking the sum at the end, keeps the reads in use.
    float sink{0.0F};
    while (!done) {
        RunFrame();
        sink += manager->GetAttention() + manager->GetFrequencyBand(1, 2) + manager->GetAccel(4);
        sink += manager->GetRawEEG()[500] + manager->GetFilteredEEG()[10];
        sink += manager->GetEEGImpedance()[3] + manager->GetFrequencyBand()(3, 4);
        sink += manager->GetChannelStatus(1) ? 1.0F : 0.0F;
        sink += static_cast<float>(manager->GetConnectedKVBattery().size() + manager->GetConnectedKVVersion().size());
        sink += static_cast<float>(manager->GetConnectionState() + manager->IsChannelValid(false));
    }
    pluginThread.join();
    RunFrame();  // the last deliveries

    // One event for each raw block, however many blocks arrived between two frames: fewer than 400
    // means a lost block, more means one raised twice.
    EXPECT_EQ(rawEvents, kBlocks);
    EXPECT_FALSE(eventOffMainThread);
    EXPECT_EQ(manager->GetRawEEG()[999], static_cast<float>(kBlocks - 1));
    EXPECT_EQ(manager->GetFrequencyBand(0, 0), static_cast<float>(kBlocks - 1));
    EXPECT_EQ(manager->GetConnectedKVBattery(), std::to_string(kBlocks - 1));
    EXPECT_EQ(manager->GetLastAcknowledgedCommand(), "AC");
    EXPECT_GE(sink, 0.0F);
}

// Link statuses and connection reports arrive on two plugin threads while the
// main thread asks to connect and disconnect.
TEST_F(ManagerThreadsTest, ConnectionReportsFromTwoThreadsAgainstMainThreadRequests) {
    StartConnected();
    std::atomic<bool> stop{false};
    // Runs on both threads with its own address, repeating connect, found and broken until told to
    // stop. The name it reports, such as AA:BB_TALVIK, is the one ConnectKV asks for below.
    const auto reporter = [this, &stop](const std::string& address) {
        while (!stop) {
            plugin->connection->connectionSucceed(address, 0);
            plugin->scan->deviceFoundCB(address + "_TALVIK", std::string{"Kelvara"});
            plugin->connection->connectionBroken(address, 0);
        }
    };
    std::thread first{reporter, std::string{"AA:BB"}};
    std::thread second{reporter, std::string{"CC:DD"}};
    for (int frame = 0; frame < 300; ++frame) {
        // Frame 0 asks for AA:BB, frame 7 for CC:DD and frame 14 for AA:BB again. Frames 0, 77,
        // 154 and 231 connect and disconnect in the same frame.
        if (frame % 7 == 0) {
            manager->ConnectKV(frame % 2 == 0 ? "AA:BB_TALVIK" : "CC:DD_TALVIK");
        }
        if (frame % 11 == 0) {
            manager->DisconnectKV();
        }
        RunFrame();
        (void)manager->GetConnectionState();
        (void)manager->GetScannedKelvaraList();
    }
    // Must come before the joins, as the reporters loop until they see it.
    stop = true;
    first.join();
    second.join();
    RunFrames(2);
    // Only two different names are ever reported by the threads, so finding the same device again
    // must not add another entry.
    EXPECT_LE(manager->GetScannedKelvaraList().size(), 2U);
}

}  // namespace

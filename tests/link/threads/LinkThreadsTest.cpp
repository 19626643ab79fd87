// The link under its real threading: the plugin calls back on threads of its own
// while the main thread connects, reads the status and reassigns listeners. These
// run under the thread sanitizer in CI; the checks here catch torn matrices and
// lost list updates even without it.

#include <atomic>
#include <thread>

#include "tests/link/LinkFixture.h"

namespace linktest {
namespace {

class LinkThreadsTest : public LinkFixture {};

// Builds a payload whose elements are all equal, so a reader can check it against its own first
// element without knowing which call sent it.
std::shared_ptr<const platform::JavaFloatArrayObject> Uniform(std::size_t count, float value) {
    return std::make_shared<const platform::JavaFloatArrayObject>(
        platform::JavaFloatArrayObject{std::vector<float>(count, value)});
}

TEST_F(LinkThreadsTest, TheUiThreadOfTheDesktopBridgeHandsOverTheProxies) {
    // Replaces the fixture's manually pumped bridge with one that has a real UI thread. The new
    // bridge has to be given the plugin class, and the fake has to be pointed at it, before the
    // link starts.
    bridge = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Thread);
    bridge->RegisterClass(pluginClass);
    plugin->SetBridge(bridge);
    platform::JavaBridge::SetCurrent(bridge);

    BLEController::getInstance()->initializeBT("HBX_BLE");
    // The fake writes its initialization fields without a lock, so the test waits for the UI
    // thread to finish before it reads them.
    bridge->WaitUntilUiThreadIdle();

    EXPECT_EQ(plugin->initializations, 1);
    EXPECT_TRUE(plugin->initializedOnUiThread);
    EXPECT_NE(plugin->initializationThread, std::this_thread::get_id());
}

// Two threads push matrices through the same proxy while the listener checks each one it receives.
// The counters are atomic because the listener can run on either feeding thread.
TEST_F(LinkThreadsTest, BandMatricesAreNeverTornByTwoPluginThreads) {
    StartLink();
    auto controller = EEGController::getInstance();
    std::atomic<int> torn{0};
    std::atomic<int> delivered{0};
    controller->assignABDTDelegate([&](const HBX_SDK_ANDROID::Float2DArray& m) {
        // Each payload is uniform, so a matrix mixing two payloads shows at once.
        for (float v : m.values()) {
            // Exact comparison is right here, since the values are copies of one float. The break
            // makes a mixed matrix count once, however many of its elements differ.
            if (v != m(0, 0)) {
                torn.fetch_add(1);
                break;
            }
        }
        delivered.fetch_add(1);
    });

    constexpr int kBlocks{2000};
    // The two bases keep the payloads apart: the first thread sends 0 to 1999, the second 100000
    // to 101999. No value occurs in both and floats hold all of them exactly, so a mix of any two
    // payloads is visible.
    auto feed = [&](float base) {
        for (int i = 0; i < kBlocks; ++i) {
            plugin->eeg->EEG_GetABDT(Uniform(20, base + static_cast<float>(i)));
        }
    };
    std::thread first{feed, 0.0f};
    std::thread second{feed, 100000.0f};
    // Meanwhile the main thread keeps replacing listeners of other kinds.
    for (int i = 0; i < 500; ++i) {
        // Sets and clears a different listener 500 times, so that replacing one kind overlaps with
        // delivery of another.
        controller->assignAttentionDelegate([](float) {});
        controller->assignAttentionDelegate(nullptr);
    }
    first.join();
    second.join();

    EXPECT_EQ(torn.load(), 0);
    // 2 threads times 2000 blocks makes 4000 deliveries; a lower count means a block was dropped,
    // a higher one that it was delivered twice.
    EXPECT_EQ(delivered.load(), 2 * kBlocks);
}

TEST_F(LinkThreadsTest, ConnectionCallbacksOnPluginThreadsRaceWithMainThreadCalls) {
    StartLink();
    auto controller = BLEController::getInstance();
    std::atomic<int> succeeded{0};
    std::atomic<int> broken{0};
    std::atomic<int> statuses{0};
    controller->putBLE_SetDeviceConnectStatus([&](const std::string&) { succeeded.fetch_add(1); });
    controller->putBLE_SetDeviceNotConnectStatus([&](const std::string&) { broken.fetch_add(1); });

    constexpr int kRounds{1000};
    // Each thread owns one address and always ends a round with the broken call, so its address is
    // off the list whenever a round is complete.
    auto device = [&](std::string address) {
        for (int i = 0; i < kRounds; ++i) {
            plugin->connection->connectionSucceed(address, 0);
            plugin->connection->connectionBroken(address, 0);
        }
    };
    std::thread a{device, "AA:AA"};
    std::thread b{device, "BB:BB"};
    // Adds raw data traffic of 1000 samples a block, so the raw listener replaced below is
    // exchanged while blocks are arriving.
    std::thread rawBlocks{[&] {
        for (int i = 0; i < kRounds; ++i) {
            plugin->eeg->EEG_GetRawDataFloat(Uniform(1000, 1.0f));
        }
    }};
    for (int i = 0; i < kRounds; ++i) {
        controller->connectBT("CC:CC");
        const std::string status = controller->getBTConnectionStatus();
        // Which of the three states is seen depends on timing, so the test only demands that the
        // text is one of them and not something half written.
        EXPECT_TRUE(status == "Connecting" || status == "Connected" || status == "Not Connected") << status;
        const auto devices = controller->getCurrentConnectedDevices();
        // The plugin side reports only AA:AA and BB:BB as connected. CC:CC is requested but never
        // reported, so a third entry would be a duplicate or a stray.
        EXPECT_LE(devices.size(), 2u);
        (void)controller->getCurrentConnectedDevice();
        controller->disconnectBT("CC:CC");
        // True for i = 0, 10, 20 up to 990, which makes 100 of the 1000 rounds.
        if (i % 10 == 0) {
            controller->addBTDeviceConnectionDelegate([&](const std::string&) { statuses.fetch_add(1); });
            EEGController::getInstance()->assignRawDataDelegateFloat([](std::span<const float>) {});
        }
    }
    a.join();
    b.join();
    rawBlocks.join();

    // The totals are read only after all threads have joined: 2 devices times 1000 rounds gives
    // 2000 of each event.
    EXPECT_EQ(succeeded.load(), 2 * kRounds);
    EXPECT_EQ(broken.load(), 2 * kRounds);
    // Every address added was removed again: no update of the list was lost.
    EXPECT_TRUE(controller->getCurrentConnectedDevices().empty());
    // The number of status calls depends on how the threads interleave, so only more than zero can
    // be required.
    EXPECT_GT(statuses.load(), 0);
}

TEST_F(LinkThreadsTest, ClientLogLinesFromManyThreadsAreNeverInterleaved) {
    auto controller = BLEController::getInstance();
    constexpr int kLines{200};
    // Each writer repeats its own letter 64 times, so a foreign character in a line shows that two
    // writes were mixed.
    auto writer = [&](char mark) {
        for (int i = 0; i < kLines; ++i) {
            controller->ErrorLog(std::string(64, mark));
        }
    };
    std::thread x{writer, 'x'};
    std::thread y{writer, 'y'};
    // The main thread is the third writer, and it runs while the other two are active; together
    // they make 600 lines.
    writer('z');
    x.join();
    y.join();

    std::istringstream lines{ReadFile(controller->clientLogFile())};
    std::string line;
    int count{0};
    // The fixture's fixed clock reads 23:20:31 with no UTC offset, which is 11:20:31 PM in this
    // twelve-hour form. The stamp is therefore the same on each line.
    const std::string stamp{"[12/22/2026 11:20:31 PM] "};
    while (std::getline(lines, line)) {
        ++count;
        // Stamp and body are 25 + 64 = 89 characters. This has to stop the test on a mismatch,
        // because substr throws on a line shorter than the stamp and body[0] needs a character to
        // read.
        ASSERT_EQ(line.size(), stamp.size() + 64) << line;
        const std::string body = line.substr(stamp.size());
        EXPECT_EQ(body, std::string(64, body[0]));
    }
    EXPECT_EQ(count, 3 * kLines);
}

}  // namespace
}  // namespace linktest

/*
 * Plays complete app sessions against a simulated headband: scan, connect, stream and loss. The
 * fixture points process-wide settings at its own bridge and data folder, StartApp builds the band
 * and the app's components, and Frame lets app and band take turns on the virtual clock. Changes
 * of connection state are collected along the way, so a test can compare the whole sequence and
 * not just its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/common/PlatformServices.h"
#include "sim/RegisterVirtualHeadband.h"
#include "sim/VirtualHeadband.h"
#include "tests/manager/ManagerFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SourceTree.h"

namespace {

// Listed compares whole strings, so these must equal the addresses that the built-in scenario
// offers, suffix included.
constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};
constexpr const char* kSecondGeneration{"C4:64:E3:5A:10:02_TALVIK"};

std::filesystem::path Assets() { return testsupport::AssetsDir(); }

// The whole path from the virtual headband through the link into the manager,
// on the virtual clock: the plugin thread runs what is due when a frame has
// run, and the manager hears it at the next frame.
class VirtualHeadbandJourneyTest : public testsupport::EngineTest {
protected:
    VirtualHeadbandJourneyTest() {
        managertest::ResetLink();
        // The lambda owns a copy of the path, so the source does not depend on the fixture for its
        // text.
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir().string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir());
        platform::JavaBridge::SetCurrent(bridge);
    }
    // These settings are static and outlast the fixture, so each one is taken back before the next
    // test. ResetLink comes first, while the bridge is still the current one.
    ~VirtualHeadbandJourneyTest() override {
        managertest::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
    }

    // Must run first in a test, since manager and headband are null until then. The phone's
    // Bluetooth version is the one thing the tests vary: with "4.2" the second-generation band is
    // not listed, with "5.0" it is.
    void StartApp(const std::string& phoneBluetoothVersion) {
        sim::VirtualHeadband::Options options;
        options.mode = sim::PluginThread::Mode::Pumped;
        options.adapter = adapter;
        options.assetsFolder = Assets();
        headband = sim::VirtualHeadband::Create(options);
        auto scenario = sim::Scenario::BuiltInDefault();
        scenario.phoneBluetoothVersion = phoneBluetoothVersion;
        headband->SetScenario(scenario);
        // The scenario is set and the band registered before any component exists, so the app
        // finds the band in place when it first turns to the bridge.
        sim::RegisterVirtualHeadband(*bridge, headband);

        engine::GameObject::Create("HBX_BLE")->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG")->AddComponent<HBX_EEG>();
        manager = engine::GameObject::Create("HBX_Manager")->AddComponent<HBX_Manager>();
        // The counters are attached before the first frame runs, so they miss nothing that a frame
        // reports.
        manager->connectionSuccessfulCallback += [this] { ++successes; };
        manager->connectionBrokenCallback += [this] { ++breaks; };
        manager->rawEegGrabbed += [this] { ++rawBlocks; };
        manager->filteredEegGrabbed += [this] { ++filteredBlocks; };
    }

    // One frame of the app, then the plugin thread catches up with the clock.
    // The connection state is polled the way the device screens do.
    void Frame() {
        RunFrame();
        // Polling after each half of the step catches a state that lasts for only one of them.
        // With a single poll per frame such a state would be absent from the list.
        Poll();
        headband->Pump(clock().Now());
        Poll();
    }
    // Stores changes only: readings of 0, 0, 1, 1, 2 become 0, 1, 2. A state that comes and goes
    // between two polls leaves no trace.
    void Poll() {
        const int state = manager->GetConnectionState();
        if (states.empty() || states.back() != state) {
            states.push_back(state);
        }
    }
    // Depends on RunFrame moving the clock forward; without that the loop would not end. Whole
    // frames are run, so the end can be passed by part of a frame.
    void FramesFor(double seconds) {
        const double end = clock().Now() + seconds;
        while (clock().Now() < end) {
            Frame();
        }
    }
    bool Listed(const std::string& address) const {
        for (const auto& entry : manager->GetScannedKelvaraList()) {
            if (entry.address == address) {
                return true;
            }
        }
        return false;
    }
    void Connect(const char* address, double seconds) {
        // Starting the list afresh and polling at once makes the state before the connect its
        // first entry, which is the leading 0 in the expected sequences.
        states.clear();
        Poll();
        // A fatal assertion leaves only this helper, so after a refused connect the test body
        // still goes on with its own checks.
        ASSERT_TRUE(manager->ConnectKV(address));
        FramesFor(seconds);
    }

    std::shared_ptr<platform::DesktopJavaBridge> bridge{
        std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate)};
    std::shared_ptr<platform::BluetoothAdapterStandIn> adapter{
        std::make_shared<platform::BluetoothAdapterStandIn>(true)};
    platform::ScopedPlatformServices services{[] {
        platform::PlatformServices s;
        s.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        return s;
    }()};
    std::shared_ptr<sim::VirtualHeadband> headband;
    // Not owned: the component belongs to the game object made in StartApp.
    HBX_Manager* manager{nullptr};
    std::vector<int> states;
    int successes{0};
    int breaks{0};
    int rawBlocks{0};
    int filteredBlocks{0};
};

TEST_F(VirtualHeadbandJourneyTest, FirstGenerationBandScansConnectsStreamsAndIsLost) {
    StartApp("4.2");
    FramesFor(3.0);
    EXPECT_TRUE(manager->IsInitCompleted());
    EXPECT_TRUE(manager->IsBluetoothEnabled());
    EXPECT_TRUE(manager->IsScanning());
    EXPECT_TRUE(Listed(kFirstGeneration));
    // The phone's Bluetooth 4.2 cannot serve a second-generation band.
    EXPECT_FALSE(Listed(kSecondGeneration));
    EXPECT_FALSE(manager->IsKelvara2Detected());

    Connect(kFirstGeneration, 5.0);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4})) << testing::PrintToString(states);
    EXPECT_EQ(successes, 2);  // at the link-level success and on reaching 4
    EXPECT_EQ(manager->GetConnectedKVAddress(), kFirstGeneration);
    EXPECT_FALSE(manager->GetConnectedKVMCUID().empty());
    EXPECT_NE(manager->GetConnectedKVVersion().find('1'), std::string::npos);
    // The device ID was asked of the plugin, which a first-generation band needs.
    EXPECT_TRUE(log().HasFragment(std::string{"HBX DLL grabMCUIDVESSA "} + kFirstGeneration));
    EXPECT_TRUE(log().Has("HBX Pull mcuid: " + manager->GetConnectedKVMCUID()));

    EXPECT_EQ(rawBlocks, 0);
    manager->SetReceiveEEG(true);
    FramesFor(4.0);
    // This is a floor and not an exact count, so the test does not depend on where in a block the
    // streaming began.
    EXPECT_GE(rawBlocks, 3);
    EXPECT_GE(filteredBlocks, 3);
    EXPECT_EQ(manager->GetRawEEG().size(), 1000U);
    EXPECT_NE(manager->GetConnectedKVBattery(), "");

    ASSERT_TRUE(headband->DropConnection(kFirstGeneration));
    FramesFor(1.0);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(manager->GetConnectionState(), 0);
    EXPECT_EQ(manager->GetConnectedKVAddress(), "");
    EXPECT_EQ(manager->GetConnectingKVAddress(), "");
    EXPECT_EQ(manager->GetConnectedKVMCUID(), "");
    // Losing the band also switches receiving off, so after a new connect it has to be asked for
    // again.
    EXPECT_FALSE(manager->GetReceiveEEGState());
    // Two more seconds must add neither a block nor a second break report, which shows that the
    // loss ended the stream and was told once.
    const int blocksAtLoss = rawBlocks;
    FramesFor(2.0);
    EXPECT_EQ(rawBlocks, blocksAtLoss);
    EXPECT_EQ(breaks, 1);
}

TEST_F(VirtualHeadbandJourneyTest, SecondGenerationBandNeedsNoDeviceIDQuestion) {
    StartApp("5.0");
    FramesFor(3.0);
    ASSERT_TRUE(Listed(kSecondGeneration));
    EXPECT_TRUE(manager->IsKelvara2Detected());

    Connect(kSecondGeneration, 5.0);
    // State 3 may be missing from the list, so both sequences are accepted; the start through 0,
    // 1, 2 and the end at 4 are fixed.
    const bool direct = states == std::vector<int>{0, 1, 2, 4};
    const bool throughThree = states == std::vector<int>{0, 1, 2, 3, 4};
    EXPECT_TRUE(direct || throughThree) << testing::PrintToString(states);
    // For this generation the address itself serves as the device ID, which is why the log must
    // hold no question to the plugin.
    EXPECT_EQ(manager->GetConnectedKVMCUID(), kSecondGeneration);
    EXPECT_FALSE(log().HasFragment("HBX DLL grabMCUIDVESSA "));
    EXPECT_EQ(successes, 2);
}

}  // namespace

// The link and the virtual headband together, as the desktop app runs them: the
// link finds the plugin class in the desktop Java bridge, initialises it on the
// UI thread and hears scanning, connection and EEG data on the plugin thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "platform/android/DesktopJavaBridge.h"
#include "sim/RegisterVirtualHeadband.h"
#include "tests/sim/SimTestPaths.h"
#include "tests/support/LinkReset.h"

namespace sim {
namespace {

using HBX_SDK_ANDROID::BLEController;
using HBX_SDK_ANDROID::EEGController;
using testsupport::ResetLink;

// Runs the link against a virtual headband with time moved by hand: nothing on the UI thread or in
// the headband is pumped except through Advance.
class LinkWithVirtualHeadbandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path{::testing::TempDir()} / "sim-link";
        std::filesystem::create_directories(folder);
        // The link's controllers are reached through getInstance and outlive a single test, so
        // state is reset here and again in TearDown.
        ResetLink();
        // The lambda owns a copy of the path, so it does not depend on this fixture's folder
        // member staying alive.
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = folder.string()] { return dir; });
        BLEController::setClientLogBaseDirectory(folder);
        // In Manual mode, UI thread work waits for PumpUiThread, which Advance calls.
        bridge = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Manual);
        platform::JavaBridge::SetCurrent(bridge);

        VirtualHeadband::Options options;
        options.adapter = std::make_shared<platform::BluetoothAdapterStandIn>(true);
        options.assetsFolder = test::AssetsFolder();
        headband = VirtualHeadband::Create(options);
        RegisterVirtualHeadband(*bridge, headband);
    }

    // Resets the link first, while the bridge and the headband still exist, and then takes back
    // each global setting made in SetUp so that the next test does not inherit it.
    void TearDown() override {
        ResetLink();
        headband.reset();
        platform::JavaBridge::SetCurrent(nullptr);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        BLEController::setClientLogBaseDirectory(std::nullopt);
    }

    // Moves time on in steps of 0.1 s, UI thread work first and then the headband, so work queued
    // by one step's headband pump runs in the next step.
    void Advance(double seconds) {
        const double end{now + seconds};
        // The tolerance absorbs rounding: ten additions of 0.1 give 0.9999999999999999, and
        // without it Advance(1.0) from zero would take an eleventh step.
        while (now < end - 1e-9) {
            now += 0.1;
            bridge->PumpUiThread();
            headband->Pump(now);
        }
    }

    std::filesystem::path folder;
    std::shared_ptr<platform::DesktopJavaBridge> bridge;
    std::shared_ptr<VirtualHeadband> headband;
    double now{0.0};
};

TEST_F(LinkWithVirtualHeadbandTest, ScanConnectAndStreamThroughTheLink) {
    // Guards the vectors that the callbacks fill; the flag and the counter are atomic, so they can
    // be read without it.
    std::mutex mutex;
    std::atomic<bool> initialised{false};
    std::vector<std::string> found;
    std::vector<std::string> statuses;
    std::vector<std::string> acks;
    std::vector<float> bandRow;
    std::atomic<int> bandUpdates{0};

    auto ble{BLEController::getInstance()};
    ble->putCompletedBTInit([&](const std::string&) { initialised = true; });
    ble->assignScanCallBack([&](const std::string& address, const std::string&) {
        const std::lock_guard lock{mutex};
        found.push_back(address);
    });
    ble->addBTDeviceConnectionDelegate([&](const std::string& status) {
        const std::lock_guard lock{mutex};
        statuses.push_back(status);
    });
    auto eeg{EEGController::getInstance()};
    eeg->assignCommandACKDelegate([&](const std::string& ack) {
        const std::lock_guard lock{mutex};
        acks.push_back(ack);
    });
    eeg->assignABDTDelegate([&](const HBX_SDK_ANDROID::Float2DArray& bands) {
        const std::lock_guard lock{mutex};
        // Keeps the first five values of the latest update only, and needs at least five to be
        // there.
        bandRow.assign(bands.values().begin(), bands.values().begin() + 5);
        ++bandUpdates;
    });

    ble->initializeBT("HBX_BLE");
    Advance(2.0);
    ASSERT_TRUE(initialised);
    {
        // Held for this block only: the callbacks lock the same mutex, so it must be free again
        // before the next Advance.
        const std::lock_guard lock{mutex};
        // The link starts scanning when the plugin is ready; every device advertises.
        EXPECT_NE(std::find(found.begin(), found.end(), "C4:64:E3:5A:10:02_TALVIK"), found.end());
        EXPECT_NE(std::find(found.begin(), found.end(), "E8:F1:3C:77:05:AB_MAGENE"), found.end());
    }

    ble->connectBT("C4:64:E3:5A:10:02_TALVIK");
    Advance(2.0);
    EXPECT_EQ(ble->getBTConnectionStatus(), "Connected");
    EXPECT_EQ(ble->grabMCUID("C4:64:E3:5A:10:02_TALVIK"), std::optional<std::string>{"C4:64:E3:5A:10:02_TALVIK"});
    ble->grabInputCommand("COMMAND_DC_LEADOFF");
    eeg->EEG_StartReceiving();
    Advance(3.0);

    // From here on time no longer moves, so the lock can be held to the end of the test.
    const std::lock_guard lock{mutex};
    EXPECT_EQ(statuses, (std::vector<std::string>{"Connecting", "Connected"}));
    // START is expected first, although the lead-off command was given before EEG_StartReceiving.
    EXPECT_EQ(acks, (std::vector<std::string>{"START", "COMMAND_DC_LEADOFF_ACK"}));
    EXPECT_GE(bandUpdates.load(), 2);
    ASSERT_EQ(bandRow.size(), 5U);
    float sum{0.0F};
    for (const float v : bandRow) {
        sum += v;
    }
    // The five band values are shares of a whole, so they add up to 1 within float rounding.
    EXPECT_NEAR(sum, 1.0F, 1e-4F);
}

}  // namespace
}  // namespace sim

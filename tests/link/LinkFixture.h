#pragma once

// Every link test starts from a fresh process state: no controllers, no plugin
// handles, a desktop bridge whose UI thread runs when the test pumps it, the fake
// plugin registered under the plugin's class name, a fixed wall clock handed to
// the link as the manager would hand it the engine's, and the data path and
// client-log folder in a temporary folder of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/FixedWallClock.h"
#include "engine/core/Log.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/JavaBridge.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FakeVessaPlugin.h"
#include "tests/support/LinkReset.h"
#include "tests/support/ReadFile.h"

namespace linktest {

using testsupport::FakeVessaPlugin;
using testsupport::FakeVessaPluginClass;
using testsupport::ReadFile;
using testsupport::ResetLink;
using testsupport::Show;

// 2026-12-22 23:20:31 UTC.
inline HBX_SDK_ANDROID::LinkClock::Reading FixedTime(int utcOffsetMinutes = 0) {
    HBX_SDK_ANDROID::LinkClock::Reading reading;
    reading.utc = std::chrono::system_clock::time_point{std::chrono::seconds{1797981631}};
    reading.utcOffsetMinutes = utcOffsetMinutes;
    return reading;
}

class LinkFixture : public ::testing::Test {
protected:
    using BLEController = HBX_SDK_ANDROID::BLEController;
    using EEGController = HBX_SDK_ANDROID::EEGController;

    void SetUp() override {
        ResetLink();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = folder.string()] { return dir; });
        BLEController::setClientLogBaseDirectory(folder);
        HBX_SDK_ANDROID::LinkClock::UseWallClock(wallClock);
        bridge = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Manual);
        pluginClass = std::make_shared<FakeVessaPluginClass>();
        pluginClass->SetEnvironment(std::string{"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"});
        plugin = pluginClass->plugin;
        plugin->SetBridge(bridge);
        plugin->SetMCUID(std::string{"MCU12345678"});
        bridge->RegisterClass(pluginClass);
        platform::JavaBridge::SetCurrent(bridge);
    }

    void TearDown() override {
        ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        BLEController::setClientLogBaseDirectory(std::nullopt);
    }

    // Starts the link as the BLE facade does and lets the UI thread run.
    void StartLink() {
        BLEController::getInstance()->initializeBT("HBX_BLE");
        bridge->PumpUiThread();
        ASSERT_EQ(plugin->initializations, 1);
    }

    void AdvanceClock(std::chrono::microseconds step) { wallClock->Advance(step); }
    // The local time of the link's clock is UTC plus this offset.
    void SetUtcOffsetMinutes(int minutes) { wallClock->SetUtcOffsetMinutes(minutes); }

public:
    // Open to the table-driven cases, whose lambdas arrange the fixture.
    engine::ScopedLogCapture log;
    // The test's own folder, removed when the fixture goes.
    testsupport::TempDir temp;
    std::filesystem::path folder{temp.path()};
    std::shared_ptr<platform::DesktopJavaBridge> bridge;
    std::shared_ptr<FakeVessaPluginClass> pluginClass;
    std::shared_ptr<FakeVessaPlugin> plugin;
    std::shared_ptr<engine::FixedWallClock> wallClock{std::make_shared<engine::FixedWallClock>(FixedTime().utc)};
};

}  // namespace linktest

#pragma once

// Every link test starts from a fresh process state: no controllers, no plugin
// handles, a desktop bridge whose UI thread runs when the test pumps it, the fake
// plugin registered under the plugin's class name, a fixed clock, and the data
// path and client-log folder in a temporary folder of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/JavaBridge.h"
#include "tests/link/FakeVessaPlugin.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LinkReset.h"
#include "tests/support/ReadFile.h"

namespace linktest {

using testsupport::ResetLink;
using testsupport::ReadFile;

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
        HBX_SDK_ANDROID::LinkClock::SetSource([this] {
            std::lock_guard lock{clockMutex};
            return now;
        });
        bridge = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Manual);
        pluginClass = std::make_shared<FakeVessaPluginClass>();
        plugin = pluginClass->plugin;
        plugin->bridge = bridge;
        bridge->RegisterClass(pluginClass);
        platform::JavaBridge::SetCurrent(bridge);
    }

    void TearDown() override {
        ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        HBX_SDK_ANDROID::LinkClock::SetSource({});
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        BLEController::setClientLogBaseDirectory(std::nullopt);
    }

    // Starts the link as the BLE facade does and lets the UI thread run.
    void StartLink() {
        BLEController::getInstance()->initializeBT("HBX_BLE");
        bridge->PumpUiThread();
        ASSERT_EQ(plugin->initializations, 1);
    }

    void AdvanceClock(std::chrono::microseconds step) {
        std::lock_guard lock{clockMutex};
        now.utc += step;
    }

public:
    // Open to the table-driven cases, whose lambdas arrange the fixture.
    engine::ScopedLogCapture log;
    // The test's own folder, removed when the fixture goes.
    testsupport::TempDir temp;
    std::filesystem::path folder{temp.path()};
    std::shared_ptr<platform::DesktopJavaBridge> bridge;
    std::shared_ptr<FakeVessaPluginClass> pluginClass;
    std::shared_ptr<FakeVessaPlugin> plugin;
    std::mutex clockMutex;
    HBX_SDK_ANDROID::LinkClock::Reading now{FixedTime()};
};

}  // namespace linktest

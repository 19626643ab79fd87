#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "sim/VirtualHeadband.h"
#include "tests/sim/CallbackRecorder.h"
#include "tests/sim/SimTestPaths.h"

namespace sim::test {

// A virtual headband on the virtual clock with a recorder for its callbacks and
// its own Bluetooth adapter stand-in. Advance() moves time in 0.1 s pumps, as
// the headless host does once a frame.
class VirtualHeadbandFixture : public ::testing::Test {
protected:
    static constexpr double kStepSeconds{0.1};

    void Start(const std::string& scenarioFile = {}) {
        VirtualHeadband::Options options;
        options.mode = PluginThread::Mode::Pumped;
        options.adapter = adapter;
        options.assetsFolder = assetsFolder;
        if (!scenarioFile.empty()) {
            options.scenarioFile = assetsFolder / "scenarios" / scenarioFile;
        }
        headband = VirtualHeadband::Create(options);
        plugin = headband->plugin();
        plugin->bluetoothInitialization(recorder, recorder, recorder, recorder, recorder);
        Advance(0.5);
    }

    void Advance(double seconds) {
        const double end{now + seconds};
        while (now < end - 1e-9) {
            now += kStepSeconds;
            headband->Pump(now);
        }
    }

    // Connects and waits until the greeting has arrived.
    void Connect(const std::string& identifier, double latencySeconds, int type = 0) {
        plugin->connectBT(identifier, type);
        Advance(latencySeconds + 0.5);
    }

    void TearDown() override {
        // Every callback came on the plugin thread, never on the test's thread.
        for (const Call& call : recorder->Calls()) {
            ASSERT_NE(call.thread, std::this_thread::get_id()) << call.name;
        }
    }

    // Where Start finds scenarios/ and models/.
    std::filesystem::path assetsFolder{AssetsFolder()};
    engine::ScopedLogCapture log{};
    std::shared_ptr<platform::BluetoothAdapterStandIn> adapter{
        std::make_shared<platform::BluetoothAdapterStandIn>(true)};
    std::shared_ptr<CallbackRecorder> recorder{std::make_shared<CallbackRecorder>()};
    std::shared_ptr<VirtualHeadband> headband{};
    std::shared_ptr<platform::VessaPlugin> plugin{};
    double now{0.0};
};

inline constexpr const char* kSecondGeneration{"C4:64:E3:5A:10:02_TALVIK"};
inline constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};
inline constexpr const char* kMagene{"E8:F1:3C:77:05:AB_MAGENE"};

}  // namespace sim::test

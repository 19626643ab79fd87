/*
 * Checks that a frame hook moves the virtual headband along with the engine's clock, and that the
 * hook may stay installed after the headband is released.
 */
#include <gtest/gtest.h>

#include "engine/core/VirtualClock.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "sim/PumpEachFrame.h"
#include "tests/sim/CallbackRecorder.h"
#include "tests/sim/SimTestPaths.h"

namespace sim {
namespace {

TEST(PumpEachFrameTest, FramesDriveTheHeadbandOnTheEngineClock) {
    // Each frame is 0.1 s long, so two frames reach 0.2 s, short of the 0.3 s initialisation, and
    // four reach 0.4 s, past it.
    auto clock{std::make_shared<engine::VirtualClock>(0.1)};
    engine::EngineOptions engineOptions;
    engineOptions.clock = clock;
    engineOptions.persistentDataPath = std::filesystem::path{::testing::TempDir()} / "sim-pump";
    engine::Engine engine{engineOptions};

    VirtualHeadband::Options options;
    options.adapter = std::make_shared<platform::BluetoothAdapterStandIn>(true);
    options.assetsFolder = test::AssetsFolder();
    auto headband{VirtualHeadband::Create(options)};
    const engine::FrameHookId hook{PumpEachFrame(engine, headband)};
    auto recorder{std::make_shared<test::CallbackRecorder>()};
    // One recorder stands in for all five callback interfaces.
    headband->plugin()->bluetoothInitialization(recorder, recorder, recorder, recorder, recorder);

    engine.RunFrames(2);
    EXPECT_EQ(recorder->Count("initializedFinished"), 0U) << "0.2 s in, initialisation takes 0.3 s";
    engine.RunFrames(2);
    EXPECT_EQ(recorder->Count("initializedFinished"), 1U);

    // Released before the hook is removed, so the next frames run the hook without its headband.
    headband.reset();
    engine.RunFrames(2);  // a hook for a headband that is gone does nothing
    engine.RemoveFrameHook(hook);
}

}  // namespace
}  // namespace sim

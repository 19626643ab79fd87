// The headband's hot paths, with the heap allocations each makes once warm (goal: none).
//
// BM_RawBlockPluginToMainThread: one raw EEG block from the plugin's callback to rawEegGrabbed on the main thread:
// the link's conversion and the manager's copy into its block buffer on the plugin thread, then the drain at the
// start of the next frame. The two halves are timed on their own threads and added (manual time), so the hand-over
// between the threads, which in the app is the wait for the next frame, is not counted; the other thread waits
// while one half runs, so the allocations counted in between belong to the path. Every iteration checks that the
// block was raised in exactly the frame after its delivery and carries the block's values.
//
// BM_VirtualHeadbandTick: one 200 ms step of a streaming virtual headband, which delivers every payload of that
// step to callbacks that do nothing (one step in five completes a second: EEG blocks, bands, status, PPG).
//
// BM_PerFrameGetters: what a connection screen asks every frame, and the link's clock.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/VirtualClock.h"
#include "link/Android_BLE.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/VessaPluginClass.h"
#include "platform/common/PlatformServices.h"
#include "sim/VirtualBand.h"
#include "sim/scenario/Scenario.h"

namespace {

// The link's controllers live for the process; each case starts them afresh.
void ResetLink() {
    HBX_SDK_ANDROID::BLEController::resetInstance();
    HBX_SDK_ANDROID::EEGController::resetInstance();
    HBX_SDK_ANDROID::Android_BLE::reset();
    HBX_SDK_ANDROID::EEGConstants::reset();
    HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
}

// A plugin that only keeps the callback objects the link hands it.
class BenchPlugin final : public platform::VessaPlugin {
public:
    std::shared_ptr<platform::EEGDelegateInterface> eeg;

    void setContext(std::shared_ptr<platform::JavaObject>) override {}
    void setGameObject(const platform::JavaString&) override {}
    void bluetoothInitialization(std::shared_ptr<platform::HBXFunctionsCallBackInterface>,
                                 std::shared_ptr<platform::scanCallBackInterface>,
                                 std::shared_ptr<platform::connectionCallBackInterface>,
                                 std::shared_ptr<platform::EEGDelegateInterface> e,
                                 std::shared_ptr<platform::MageneDelegateInterface>) override {
        eeg = std::move(e);
    }
    void startStopScanning(bool) override {}
    void startStopEEG(bool) override {}
    void clearBLEDeviceList() override {}
    void connectBT(const platform::JavaString&, int) override {}
    void disconnectBT(const platform::JavaString&) override {}
    void grabInputCommand(const platform::JavaString&) override {}
    bool isBluetoothPermissionGranted() override { return true; }
    platform::JavaString getBluetoothVersion() override { return std::string{"5.0"}; }
    platform::JavaString grabMCUID(const platform::JavaString&) override { return std::nullopt; }
    void SetEEGData(const std::vector<int>&) override {}
    void ChangeAttentionModel(const std::vector<double>&, const std::vector<double>&,
                              const std::vector<double>&) override {}
    void OTAUpload(const platform::JavaString&, int) override {}
    void FirmwareAutoUpdate(const platform::JavaString&, int) override {}
    void OTACheckCRC(int) override {}
};

class BenchPluginClass final : public platform::VessaPluginClass {
public:
    std::shared_ptr<BenchPlugin> plugin{std::make_shared<BenchPlugin>()};
    platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> instance() override {
        return std::shared_ptr<platform::VessaPlugin>{plugin};
    }
    platform::JavaString getPluginVersion() override { return std::string{"bench"}; }
    platform::JavaString GetEnvironmentData(int) override { return std::string{}; }
    void SetEnvironmentThreshold(const platform::JavaString&) override {}
};

// The link and the three headband systems on a virtual clock, started.
class ManagerWorld {
public:
    ManagerWorld() {
        engine::Log::SetStderrEnabled(false);
        ResetLink();
        bridge_->RegisterClass(pluginClass_);
        platform::JavaBridge::SetCurrent(bridge_);
        engine::EngineOptions options;
        options.clock = std::make_shared<engine::VirtualClock>(1.0 / 45.0);
        options.persistentDataPath = std::filesystem::temp_directory_path() / "kelvara-bench-manager";
        engine_ = std::make_unique<engine::Engine>(options);
        engine::GameObject::Create("HBX_BLE")->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG")->AddComponent<HBX_EEG>();
        manager_ = engine::GameObject::Create("HBX_Manager")->AddComponent<HBX_Manager>();
        engine_->RunFrame();
    }
    ~ManagerWorld() {
        engine_.reset();
        platform::JavaBridge::SetCurrent(nullptr);
        ResetLink();
        engine::Log::SetStderrEnabled(true);
    }
    ManagerWorld(const ManagerWorld&) = delete;
    ManagerWorld& operator=(const ManagerWorld&) = delete;

    engine::Engine& engine() { return *engine_; }
    HBX_Manager& manager() { return *manager_; }
    platform::EEGDelegateInterface& proxy() { return *pluginClass_->plugin->eeg; }

private:
    platform::ScopedPlatformServices services_{[] {
        platform::PlatformServices services;
        services.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        return services;
    }()};
    std::shared_ptr<platform::DesktopJavaBridge> bridge_{
        std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate)};
    std::shared_ptr<BenchPluginClass> pluginClass_{std::make_shared<BenchPluginClass>()};
    std::unique_ptr<engine::Engine> engine_;
    HBX_Manager* manager_{nullptr};
};

double PerIteration(long long allocations, const benchmark::State& state) {
    return state.iterations() == 0 ? 0.0 : static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_RawBlockPluginToMainThread(benchmark::State& state) {
    ManagerWorld world;
    HBX_Manager& manager = world.manager();
    manager.SetReceiveEEG(true);
    long raised{0};
    manager.rawEegGrabbed += [&raised] { ++raised; };

    // The plugin hands over a new Java array per callback; making it is the plugin's work, not the path's.
    std::vector<std::shared_ptr<const platform::JavaFloatArrayObject>> payloads;
    for (int p = 0; p < 2; ++p) {
        std::vector<float> samples(HBX_Manager::kBlockLength);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<float>(i + static_cast<std::size_t>(p)) * 0.61F;
        }
        payloads.push_back(
            std::make_shared<const platform::JavaFloatArrayObject>(platform::JavaFloatArrayObject{samples}));
    }
    std::binary_semaphore deliver{0};
    std::binary_semaphore delivered{0};
    std::atomic<bool> stop{false};
    std::atomic<long> next{0};
    std::atomic<double> pluginSeconds{0.0};
    std::atomic<long long> pluginAllocations{0};
    std::thread pluginThread{[&] {
        while (true) {
            deliver.acquire();
            if (stop) {
                return;
            }
            auto payload = payloads[static_cast<std::size_t>(next.load() % 2)];
            const long long allocationsBefore = bench::AllocationCount();
            const auto begin = std::chrono::steady_clock::now();
            world.proxy().EEG_GetRawDataFloat(std::move(payload));
            pluginSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            pluginAllocations = bench::AllocationCount() - allocationsBefore;
            delivered.release();
        }
    }};
    const auto oneBlock = [&](long long& allocations) {
        deliver.release();
        delivered.acquire();
        const long before = raised;
        const long long allocationsBefore = bench::AllocationCount();
        const auto begin = std::chrono::steady_clock::now();
        world.engine().RunFrame();
        const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        allocations += pluginAllocations.load() + (bench::AllocationCount() - allocationsBefore);
        const float expected = static_cast<float>(999 + next.load() % 2) * 0.61F;
        ++next;
        if (raised != before + 1 || manager.GetRawEEG()[999] != expected) {
            return -1.0;
        }
        return pluginSeconds.load() + frameSeconds;
    };

    long long warmAllocations{0};
    for (int i = 0; i < 64; ++i) {
        oneBlock(warmAllocations);
    }
    long long allocations{0};
    for (auto _ : state) {
        const double seconds = oneBlock(allocations);
        if (seconds < 0.0) {
            state.SkipWithError("the block was not raised in the next frame with its values");
            break;
        }
        state.SetIterationTime(seconds);
    }
    stop = true;
    deliver.release();
    pluginThread.join();
    state.counters["allocations_per_block"] = PerIteration(allocations, state);
    state.counters["blocks_raised"] = static_cast<double>(raised);
}
BENCHMARK(BM_RawBlockPluginToMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Callbacks that take every payload and do nothing with it.
class NullCallbacks final : public platform::HBXFunctionsCallBackInterface,
                            public platform::scanCallBackInterface,
                            public platform::connectionCallBackInterface,
                            public platform::EEGDelegateInterface,
                            public platform::MageneDelegateInterface {
public:
    void initializedFinished() override {}
    void bluetoothStatusCallBack(bool) override {}
    void errorLog(const platform::JavaString&) override {}
    void deviceFoundCB(const platform::JavaString&, const platform::JavaString&) override {}
    void scanReset() override {}
    void connectionSucceed(const platform::JavaString&, int) override {}
    void connectionFail(const platform::JavaString&, const platform::JavaString&) override {}
    void connectionBroken(const platform::JavaString&, int) override {}
    void EEG_GetAttention(float) override {}
    void EEG_GetRelaxation(float) override {}
    void EEG_GetMentalWorkload(float) override {}
    void OTA_GetUploadingProgress(int) override {}
    void EEG_GetConnectionStatus(bool) override {}
    void EEG_GetSignalReadyStatus(bool) override {}
    void EEG_GetDirection(const platform::JavaString&) override {}
    void commandACK(const platform::JavaString&) override {}
    void OTA_GetResult(const platform::JavaString&) override {}
    void EEG_GetEnvironmentData(const platform::JavaString&) override {}
    void EEG_GetFirmWareVersion(const platform::JavaString&) override {}
    void EEG_GetMCUID(const platform::JavaString&) override {}
    void GetKelvaraVersion(const platform::JavaString&) override {}
    void EEG_GetBattery(const platform::JavaString&) override {}
    void EEG_GetABDT(FloatArray) override {}
    void EEG_GetABDTRaw(FloatArray) override {}
    void EEG_GetABDTNorm(FloatArray) override {}
    void EEG_GetRawDataFloat(FloatArray) override {}
    void EEG_GetRawData200ms(FloatArray) override {}
    void EEG_GetFilteredData(FloatArray) override {}
    void EEG_GetCalibrationParameters(FloatArray) override {}
    void EEG_GetImpedance(FloatArray) override {}
    void EEG_GetAccXYZ(FloatArray) override {}
    void EEG_GetRawData(IntArray) override {}
    void PPG_GetRawData(IntArray) override {}
    void GetSPO2AndHeartRate(IntArray) override {}
    void EEG_ChannelStatus(BoolArray) override {}
    void MAG_Data(const platform::JavaString&) override {}
};

// Arg 0: a headband in DC lead-off (contact), 1: in AC lead-off (impedance) while calibrating, 2: a Magene sensor.
void BM_VirtualHeadbandTick(benchmark::State& state) {
    const bool magene{state.range(0) == 2};
    const bool impedance{state.range(0) == 1};
    sim::DeviceScenario settings;
    settings.kind = magene ? sim::DeviceKind::Magene : sim::DeviceKind::Headband;
    settings.address = "C4:64:E3:00:10:01";
    settings.tag = magene ? "MAGENE" : "TALVIK";
    settings.version = "KV2.0";
    sim::VirtualBand band{settings, 50.0};
    const auto nothing = std::make_shared<NullCallbacks>();
    const sim::CallbackSet callbacks{nothing, nothing, nothing, nothing, nothing};
    const sim::EnvironmentThresholds thresholds{};
    band.BeginConnection(0.0);
    band.streaming = true;
    if (impedance) {
        band.Command("COMMAND_AC_LEADOFF", 0.0);
        band.Command("COMMAND_CAL_START", 0.0);
    }
    double now{0.0};
    for (int i = 0; i < 5 * 40; ++i) {  // warm: forty seconds, a battery report among them
        now += sim::VirtualBand::kTickSeconds;
        band.Tick(now, callbacks, thresholds);
    }
    const long long before{bench::AllocationCount()};
    for (auto _ : state) {
        now += sim::VirtualBand::kTickSeconds;
        band.Tick(now, callbacks, thresholds);
    }
    state.counters["allocations_per_tick"] = PerIteration(bench::AllocationCount() - before, state);
    state.SetLabel(magene      ? "Magene sensor"
                   : impedance ? "headband, AC lead-off, calibrating"
                               : "headband, DC lead-off");
}
BENCHMARK(BM_VirtualHeadbandTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PerFrameGetters(benchmark::State& state) {
    ManagerWorld world;
    HBX_Manager& manager = world.manager();
    int sink{0};
    const long long before{bench::AllocationCount()};
    for (auto _ : state) {
        sink += manager.GetConnectionState();
        sink += manager.IsChannelValid(true) ? 1 : 0;
        sink += manager.GetConnectedKVAddress().empty() ? 1 : 0;
        sink += HBX_SDK_ANDROID::LinkClock::Now().utcOffsetMinutes;
        benchmark::DoNotOptimize(sink);
    }
    state.counters["allocations_per_frame"] = PerIteration(bench::AllocationCount() - before, state);
}
BENCHMARK(BM_PerFrameGetters);

}  // namespace

BENCHMARK_MAIN();

// The path of one raw EEG block from the plugin's callback to rawEegGrabbed on
// the main thread: the link's conversion and the manager's queueing (with its
// copy of the block) on the plugin thread, then the drain at the start of the
// next frame. The two halves are timed on their own threads and added (manual
// time), so the hand-over between the threads, which in the app is the wait
// for the next frame, is not counted. Every iteration checks that the block
// was raised in exactly the frame after its delivery.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/VirtualClock.h"
#include "link/Android_BLE.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/VessaPluginClass.h"
#include "platform/common/PlatformServices.h"

namespace {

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

void BM_RawBlockPluginToMainThread(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    HBX_SDK_ANDROID::BLEController::resetInstance();
    HBX_SDK_ANDROID::EEGController::resetInstance();
    HBX_SDK_ANDROID::Android_BLE::reset();
    HBX_SDK_ANDROID::EEGConstants::reset();
    auto bridge = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate);
    auto pluginClass = std::make_shared<BenchPluginClass>();
    bridge->RegisterClass(pluginClass);
    platform::JavaBridge::SetCurrent(bridge);
    platform::PlatformServices services;
    services.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
    platform::ScopedPlatformServices scopedServices{services};

    {
        engine::EngineOptions options;
        options.clock = std::make_shared<engine::VirtualClock>(1.0 / 45.0);
        options.persistentDataPath = std::filesystem::temp_directory_path() / "kelvara-bench-manager";
        engine::Engine world{options};
        engine::GameObject::Create("HBX_BLE")->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG")->AddComponent<HBX_EEG>();
        auto* manager = engine::GameObject::Create("HBX_Manager")->AddComponent<HBX_Manager>();
        world.RunFrame();
        manager->SetReceiveEEG(true);
        long raised{0};
        manager->rawEegGrabbed += [&raised] { ++raised; };

        std::vector<float> samples(1000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<float>(i) * 0.61F;
        }
        std::binary_semaphore deliver{0};
        std::binary_semaphore delivered{0};
        std::atomic<bool> stop{false};
        std::atomic<double> pluginSeconds{0.0};
        std::thread pluginThread{[&] {
            while (true) {
                deliver.acquire();
                if (stop) {
                    return;
                }
                // The plugin makes a new Java array per callback.
                auto payload = std::make_shared<const platform::JavaFloatArrayObject>(
                    platform::JavaFloatArrayObject{samples});
                const auto begin = std::chrono::steady_clock::now();
                pluginClass->plugin->eeg->EEG_GetRawDataFloat(std::move(payload));
                pluginSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                delivered.release();
            }
        }};

        for (auto _ : state) {
            deliver.release();
            delivered.acquire();
            const long before = raised;
            const auto begin = std::chrono::steady_clock::now();
            world.RunFrame();
            const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            if (raised != before + 1) {
                state.SkipWithError("the block was not raised in the next frame");
                break;
            }
            state.SetIterationTime(pluginSeconds.load() + frameSeconds);
        }
        stop = true;
        deliver.release();
        pluginThread.join();
        state.counters["blocks_raised"] = static_cast<double>(raised);
    }
    platform::JavaBridge::SetCurrent(nullptr);
    HBX_SDK_ANDROID::BLEController::resetInstance();
    HBX_SDK_ANDROID::EEGController::resetInstance();
    HBX_SDK_ANDROID::Android_BLE::reset();
    engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_RawBlockPluginToMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

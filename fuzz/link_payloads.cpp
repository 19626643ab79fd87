// Plays the maker's plugin with arbitrary payloads: every callback of its five interfaces (arrays of any length,
// null arrays and null references, texts of any bytes, null texts), delivered on a plugin thread into the link
// and on into the manager, with the plugin's own answers (versions, device IDs, the environment line) fuzzed
// too, interleaved with frames and the calls a screen makes. Each input starts a fresh link, engine and
// manager. Nothing the plugin sends may crash the app or break the shapes of the manager's cache.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "fuzz/FuzzEngine.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/JavaBridge.h"
#include "platform/android/VessaPlugin.h"
#include "platform/android/VessaPluginClass.h"
#include "platform/common/PlatformServices.h"
#include "platform/common/SleepTimeout.h"

using fuzzsupport::Require;
using platform::JavaString;

namespace {

// What the plugin answers when the link asks; set between deliveries from the main thread.
struct Answers {
    // Guards the four texts below: OneScreenCall replaces them and the plugin's getters copy them
    // out under this lock, so a getter called on another thread cannot see a half-written text.
    std::mutex mutex;
    JavaString bluetoothVersion{"5.0"};
    JavaString mcuid{"0123456789AB"};
    JavaString environment{""};
    JavaString pluginVersion{"fuzz"};
};

// Takes the link's commands and does nothing with them, so no command causes a callback by itself.
// Callbacks come from the entry point, which calls the interfaces kept here through the plugin
// thread.
class Plugin final : public platform::VessaPlugin {
public:
    explicit Plugin(std::shared_ptr<Answers> answers) : answers_{std::move(answers)} {}

    // These five are null until the link calls bluetoothInitialization. The entry point checks
    // them after the first frame, and OneDelivery relies on that check.
    std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions;
    std::shared_ptr<platform::scanCallBackInterface> scan;
    std::shared_ptr<platform::connectionCallBackInterface> connection;
    std::shared_ptr<platform::EEGDelegateInterface> eeg;
    std::shared_ptr<platform::MageneDelegateInterface> magene;

    void setContext(std::shared_ptr<platform::JavaObject>) override {}
    void setGameObject(const JavaString&) override {}
    // A second call would replace the receivers, while deliveries already built keep their own
    // shared pointers to the earlier ones.
    void bluetoothInitialization(std::shared_ptr<platform::HBXFunctionsCallBackInterface> f,
                                 std::shared_ptr<platform::scanCallBackInterface> s,
                                 std::shared_ptr<platform::connectionCallBackInterface> c,
                                 std::shared_ptr<platform::EEGDelegateInterface> e,
                                 std::shared_ptr<platform::MageneDelegateInterface> m) override {
        functions = std::move(f);
        scan = std::move(s);
        connection = std::move(c);
        eeg = std::move(e);
        magene = std::move(m);
    }
    void startStopScanning(bool) override {}
    void startStopEEG(bool) override {}
    void clearBLEDeviceList() override {}
    void connectBT(const JavaString&, int) override {}
    void disconnectBT(const JavaString&) override {}
    void grabInputCommand(const JavaString&) override {}
    bool isBluetoothPermissionGranted() override { return true; }
    JavaString getBluetoothVersion() override {
        // The returned copy is made before the lock is released, so the caller holds a text that
        // later changes to the answers do not touch.
        std::lock_guard lock{answers_->mutex};
        return answers_->bluetoothVersion;
    }
    JavaString grabMCUID(const JavaString&) override {
        std::lock_guard lock{answers_->mutex};
        return answers_->mcuid;
    }
    void SetEEGData(const std::vector<int>&) override {}
    void ChangeAttentionModel(const std::vector<double>&, const std::vector<double>&,
                              const std::vector<double>&) override {}
    void OTAUpload(const JavaString&, int) override {}
    void FirmwareAutoUpdate(const JavaString&, int) override {}
    void OTACheckCRC(int) override {}

private:
    std::shared_ptr<Answers> answers_;
};

// The static side of the plugin. It shares one Answers object with the instance, so a text changed
// through this class also changes what the instance replies.
class PluginClass final : public platform::VessaPluginClass {
public:
    std::shared_ptr<Answers> answers{std::make_shared<Answers>()};
    // Must stay below answers: members are initialised in the order of their declaration, and the
    // plugin takes its copy of that pointer here.
    std::shared_ptr<Plugin> plugin{std::make_shared<Plugin>(answers)};

    // Hands out the same instance on every call, so the interfaces the link registers end up in
    // the object the entry point delivers through.
    platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> instance() override {
        return std::shared_ptr<platform::VessaPlugin>{plugin};
    }
    JavaString getPluginVersion() override {
        std::lock_guard lock{answers->mutex};
        return answers->pluginVersion;
    }
    JavaString GetEnvironmentData(int) override {
        std::lock_guard lock{answers->mutex};
        return answers->environment;
    }
    void SetEnvironmentThreshold(const JavaString&) override {}
};

// The plugin's thread: runs one batch of callbacks at a time while the main thread waits, as the link sees a
// plugin thread deliver. One for the process, since starting a thread per batch costs more than the batch.
class PluginThread {
public:
    PluginThread() : thread_{[this] { Loop(); }} {}
    ~PluginThread() {
        {
            // The flag changes under the mutex, so the loop cannot test it, miss the change and
            // then sleep through the notification. The join that follows keeps the other members
            // alive until the loop has returned.
            std::lock_guard lock{mutex_};
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Returns once the work has run to its end, so the work may capture the caller's locals by
    // reference. It must not be empty, as an empty function counts as already done and nothing
    // would run. It must not be called from inside a piece of work, where the thread would wait
    // for itself, nor from two threads at once, as the second would overwrite the first one's
    // work.
    void Run(std::function<void()> work) {
        std::unique_lock lock{mutex_};
        work_ = std::move(work);
        wake_.notify_all();
        done_.wait(lock, [this] { return !work_; });
    }

private:
    void Loop() {
        std::unique_lock lock{mutex_};
        while (true) {
            // The condition covers wake-ups without a cause as well as work that was handed over
            // before this thread first got here, whose notification nobody heard.
            wake_.wait(lock, [this] { return stop_ || static_cast<bool>(work_); });
            if (stop_) {
                return;
            }
            // The work runs without the mutex, but work_ stays set meanwhile, so Run keeps waiting
            // even if it wakes early. An exception that leaves the work ends the process, since
            // nothing on this thread catches it.
            lock.unlock();
            work_();
            lock.lock();
            // Emptying work_ under the lock is the signal Run waits for. It also destroys the
            // captures before Run returns, while the locals they refer to still exist.
            work_ = nullptr;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void()> work_;
    bool stop_{false};
    // Must stay the last member: the thread enters Loop as soon as it is built, and by then the
    // mutex, the conditions and the stop flag must exist.
    std::thread thread_;
};

PluginThread& SharedPluginThread() {
    // Built on first use and joined when the process exits.
    static PluginThread thread;
    return thread;
}

// Clears the link's process-wide state. The entry point calls it before anything is built, so that
// nothing carries over from an earlier input, and again once the engine has gone.
void ResetLink() {
    HBX_SDK_ANDROID::BLEController::resetInstance();
    HBX_SDK_ANDROID::EEGController::resetInstance();
    HBX_SDK_ANDROID::Android_BLE::reset();
    HBX_SDK_ANDROID::EEGConstants::reset();
}

// Texts and arrays from the input. Lengths lean towards the ones the link and manager check for.
class Payloads {
public:
    explicit Payloads(FuzzedDataProvider& in) : in_{in} {}

    // About one text in sixteen is null, the others have at most 128 bytes. Once the input is used
    // up the provider returns the lowest value of a range, here 0, so further texts are null.
    JavaString Text() {
        if (in_.ConsumeIntegralInRange<int>(0, 15) == 0) {
            return std::nullopt;
        }
        return in_.ConsumeRandomLengthString(128);
    }
    // Picks from the table about half the time. It holds neighbours on both sides of several
    // lengths, such as 3, 4, 5 or 999, 1000, 1001, to hit comparisons that are off by one. The
    // argument limits the other half alone: Length(10) can still return 1001.
    std::size_t Length(std::size_t most) {
        static constexpr std::size_t kLengths[] = {0, 1, 3, 4, 5, 8, 9, 19, 20, 21, 35, 36, 37, 250, 999, 1000, 1001};
        if (in_.ConsumeBool()) {
            return in_.PickValueInArray(kLengths);
        }
        return in_.ConsumeIntegralInRange<std::size_t>(0, most);
    }
    template <class T>
    std::shared_ptr<const platform::JavaArrayObject<T>> Array() {
        // Of 32 shapes, 0 gives a null reference, 1 an object whose data is not set, and the other
        // 30 an array, which may have no elements.
        const int shape = in_.ConsumeIntegralInRange<int>(0, 31);
        if (shape == 0) {
            return nullptr;  // the Java reference itself is null
        }
        platform::JavaArrayObject<T> object;
        if (shape != 1) {
            std::vector<T> values(Length(1100));
            // The forwarding reference is needed for bool: std::vector<bool> yields temporary
            // proxies, which a plain auto& could not bind to.
            for (auto&& v : values) {
                // A thousand floats want 4000 bytes, but a short input can still fill such an
                // array: once the bytes run out, each further float is 0.0, each int the smallest
                // int and each bool false.
                v = Value<T>();
            }
            object.data = std::move(values);
        }
        return std::make_shared<const platform::JavaArrayObject<T>>(std::move(object));
    }
    template <class T>
    T Value() {
        // Any type other than bool and int ends up in the float branch.
        if constexpr (std::is_same_v<T, bool>) {
            return in_.ConsumeBool();
        } else if constexpr (std::is_same_v<T, int>) {
            return in_.ConsumeIntegral<int>();
        } else {
            // Any bit pattern: NaNs, infinities and subnormals included.
            return std::bit_cast<float>(in_.ConsumeIntegral<std::uint32_t>());
        }
    }
    float Float() { return Value<float>(); }

private:
    // Shared with the caller, not copied: bytes taken here are gone for the caller's own choices
    // too, and the provider must outlive this object.
    FuzzedDataProvider& in_;
};

// One callback of the plugin, chosen and filled from the input now, to run later on the plugin thread.
std::function<void()> OneDelivery(Plugin& plugin, FuzzedDataProvider& in) {
    Payloads p{in};
    // The lambdas capture this by value, which copies the shared pointer and not the reference. A
    // receiver therefore stays alive until its delivery has run.
    auto& eeg = plugin.eeg;
    // The numbers 0 to 33 have a case of their own and 34 falls to the default.
    // initializedFinished is not among them, as the entry point sends it once before the fuzzed
    // deliveries.
    switch (in.ConsumeIntegralInRange<int>(0, 34)) {
        case 0:
            // The captured value is drawn when the lambda is built, on the main thread. Drawing it
            // inside the body would move the reads to the plugin thread and change the order in
            // which the input is used up.
            return [eeg, v = p.Float()] { eeg->EEG_GetAttention(v); };
        case 1:
            return [eeg, v = p.Float()] { eeg->EEG_GetRelaxation(v); };
        case 2:
            return [eeg, v = p.Float()] { eeg->EEG_GetMentalWorkload(v); };
        case 3:
            return [eeg, v = in.ConsumeIntegral<int>()] { eeg->OTA_GetUploadingProgress(v); };
        case 4:
            return [eeg, v = in.ConsumeBool()] { eeg->EEG_GetConnectionStatus(v); };
        case 5:
            return [eeg, v = in.ConsumeBool()] { eeg->EEG_GetSignalReadyStatus(v); };
        case 6:
            return [eeg, t = p.Text()] { eeg->EEG_GetDirection(t); };
        case 7:
            return [eeg, t = p.Text()] { eeg->commandACK(t); };
        case 8:
            return [eeg, t = p.Text()] { eeg->OTA_GetResult(t); };
        case 9:
            return [eeg, t = p.Text()] { eeg->EEG_GetEnvironmentData(t); };
        case 10:
            return [eeg, t = p.Text()] { eeg->EEG_GetFirmWareVersion(t); };
        case 11:
            return [eeg, t = p.Text()] { eeg->EEG_GetMCUID(t); };
        case 12:
            return [eeg, t = p.Text()] { eeg->GetKelvaraVersion(t); };
        case 13:
            return [eeg, t = p.Text()] { eeg->EEG_GetBattery(t); };
        case 14:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetABDT(a); };
        case 15:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetABDTRaw(a); };
        case 16:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetABDTNorm(a); };
        case 17:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetRawDataFloat(a); };
        case 18:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetRawData200ms(a); };
        case 19:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetFilteredData(a); };
        case 20:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetCalibrationParameters(a); };
        case 21:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetImpedance(a); };
        case 22:
            return [eeg, a = p.Array<float>()] { eeg->EEG_GetAccXYZ(a); };
        case 23:
            return [eeg, a = p.Array<int>()] { eeg->EEG_GetRawData(a); };
        case 24:
            return [eeg, a = p.Array<int>()] { eeg->PPG_GetRawData(a); };
        case 25:
            return [eeg, a = p.Array<int>()] { eeg->GetSPO2AndHeartRate(a); };
        case 26:
            return [eeg, a = p.Array<bool>()] { eeg->EEG_ChannelStatus(a); };
        case 27:
            return [m = plugin.magene, t = p.Text()] { m->MAG_Data(t); };
        case 28:
            return [s = plugin.scan, a = p.Text(), n = p.Text()] { s->deviceFoundCB(a, n); };
        case 29:
            return [s = plugin.scan] { s->scanReset(); };
        case 30:
            // The number can be any int, so codes outside every expected range arrive too, and the
            // manager's connection state must still come out between 0 and 4.
            return [c = plugin.connection, a = p.Text(), t = in.ConsumeIntegral<int>()] { c->connectionSucceed(a, t); };
        case 31:
            return [c = plugin.connection, a = p.Text(), t = in.ConsumeIntegral<int>()] { c->connectionBroken(a, t); };
        case 32:
            return [c = plugin.connection, a = p.Text(), e = p.Text()] { c->connectionFail(a, e); };
        case 33:
            return [f = plugin.functions, on = in.ConsumeBool()] { f->bluetoothStatusCallBack(on); };
        default:
            return [f = plugin.functions, e = p.Text()] { f->errorLog(e); };
    }
}

// What a screen does between deliveries, on the main thread.
void OneScreenCall(HBX_Manager& manager, PluginClass& pluginClass, FuzzedDataProvider& in) {
    Payloads p{in};
    // Both 8 and 9 reach the default, so about one call in five changes an answer of the plugin
    // instead of calling the manager.
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
            // A null text is passed on as an empty one, since null texts are a matter for the
            // plugin's side.
            manager.ConnectKV(p.Text().value_or(""));
            break;
        case 1:
            manager.DisconnectKV();
            break;
        case 2:
            manager.SetScanning(in.ConsumeBool());
            break;
        case 3:
            manager.SetReceiveEEG(in.ConsumeBool());
            break;
        case 4:
            manager.SetReceivePPG(in.ConsumeBool());
            break;
        case 5:
            manager.sendCommand(p.Text().value_or(""));
            break;
        case 6:
            // The threshold can be any float, NaN and the infinities included.
            manager.SetGammaThreshold(p.Float());
            break;
        case 7:
            manager.Set5060Threshold(p.Float());
            break;
        default: {
            // No manager call is made while this lock is held, so a getter that needs the same
            // mutex cannot be blocked by a call that waits for it.
            std::lock_guard lock{pluginClass.answers->mutex};
            auto& a = *pluginClass.answers;
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
                case 0:
                    a.bluetoothVersion = p.Text();
                    break;
                case 1:
                    a.mcuid = p.Text();
                    break;
                case 2:
                    a.environment = p.Text();
                    break;
                default:
                    a.pluginVersion = p.Text();
                    break;
            }
            break;
        }
    }
}

}  // namespace

// Builds the app's side from the bottom up: link state, bridge with the plugin class, engine,
// services, then the components. Each round after that delivers a batch, may make one screen call,
// runs a frame and checks the manager's cache.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    FuzzedDataProvider in{data, size};

    ResetLink();
    const std::string dataDir = (fuzzsupport::ScratchDir() / "link").string();
    // The lambda owns a copy of the path, as the link may hold on to it after this function has
    // returned.
    HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dataDir] { return dataDir; });
    HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::filesystem::path{dataDir});
    auto bridge = std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate);
    auto pluginClass = std::make_shared<PluginClass>();
    bridge->RegisterClass(pluginClass);
    // The bridge has to be current before the components exist, because it is how the link finds
    // the plugin class.
    platform::JavaBridge::SetCurrent(bridge);
    {
        // The block ends the engine and its components before the link is reset and the bridge
        // withdrawn below, so their teardown still finds both.
        const auto world = fuzzsupport::MakeEngine("link");
        platform::PlatformServices services;
        services.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        services.sleepTimeout = std::make_shared<platform::StoredSleepTimeout>();
        const platform::ScopedPlatformServices scoped{services};

        engine::GameObject::Create("HBX_BLE")->AddComponent<HBX_BLE>();
        engine::GameObject::Create("HBX_EEG")->AddComponent<HBX_EEG>();
        HBX_Manager* manager = engine::GameObject::Create("HBX_Manager")->AddComponent<HBX_Manager>();
        world->RunFrame();
        Plugin& plugin = *pluginClass->plugin;
        // By the end of the first frame the link must have registered all five receivers. Without
        // this check a delivery would call through a null pointer.
        Require(plugin.functions && plugin.eeg && plugin.scan && plugin.connection && plugin.magene);
        // Every input starts with Bluetooth reported on and the initialisation finished, so the
        // fuzzed callbacks meet a link that has been through its normal start.
        SharedPluginThread().Run([&plugin] {
            plugin.functions->bluetoothStatusCallBack(true);
            plugin.functions->initializedFinished();
        });
        world->RunFrame();

        // Ends for every input: at least one byte is left here, and choosing the count below uses
        // one up.
        while (in.remaining_bytes() > 0) {
            std::vector<std::function<void()>> batch;
            // A count of 0 is useful too: the round then has just the frame and perhaps a screen
            // call.
            const int count = in.ConsumeIntegralInRange<int>(0, 8);
            for (int i = 0; i < count; ++i) {
                // If the input runs out within a batch, the remaining deliveries are all case 0
                // with an attention of 0.0.
                batch.push_back(OneDelivery(plugin, in));
            }
            // The batch is captured by reference, which holds because Run waits for the last
            // delivery. With an empty batch the lambda itself is still a valid piece of work.
            SharedPluginThread().Run([&batch] {
                for (const auto& deliver : batch) {
                    deliver();
                }
            });
            // Drawn after the batch has finished, so a screen call follows the deliveries and does
            // not overlap them.
            if (in.ConsumeBool()) {
                OneScreenCall(*manager, *pluginClass, in);
            }
            world->RunFrame();
            // The sizes must hold whatever lengths were delivered: after an array of 1001 values,
            // an empty one or a null one, the block still has kBlockLength entries.
            Require(manager->GetRawEEG().size() == HBX_Manager::kBlockLength);
            Require(manager->GetFilteredEEG().size() == HBX_Manager::kBlockLength);
            Require(manager->GetEEGImpedance().size() == 4);
            Require(manager->GetCalibrationParameters().size() == 3);
            Require(manager->GetFrequencyBand().Length() == HBX_Manager::kChannels * HBX_Manager::kBands);
            // Written as "not above 1" so that NaN passes, as any comparison with NaN is false:
            // 1.5 fails here, while 0.3 and NaN do not. There is no lower limit.
            Require(!(manager->GetAttention() > 1.0F) && !(manager->GetMentalWL() > 1.0F));
            const int state = manager->GetConnectionState();
            Require(state >= 0 && state <= 4);
            (void)manager->GetRawPPG();
            (void)manager->GetMageneData();
        }
    }
    ResetLink();
    platform::JavaBridge::SetCurrent(nullptr);
    return 0;
}

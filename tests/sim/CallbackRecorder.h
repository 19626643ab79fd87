/*
 * Records what the plugin reports through its five callback interfaces, so that a test can look at
 * it afterwards. Each callback builds a Call with its own name and arguments and hands it to Add,
 * which stamps the thread and appends it to one list under the mutex. The readers take the same
 * mutex and give back copies, so a test may go on inspecting a result while further callbacks
 * arrive. Array arguments are copied by value, and missing strings or arrays are turned into plain
 * values instead of being dereferenced.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/EEGDelegateInterface.h"
#include "platform/android/HBXFunctionsCallBackInterface.h"
#include "platform/android/MageneDelegateInterface.h"
#include "platform/android/connectionCallBackInterface.h"
#include "platform/android/scanCallBackInterface.h"

namespace sim::test {

// One callback as the plugin made it.
struct Call {
    // The callback's method name, spelled exactly as in the interface, because Named and Count
    // compare it as a whole string.
    std::string name;
    // The first string argument, or the address for scan and connection callbacks; text2 takes the
    // second one, such as the device name or the error.
    std::string text{};
    std::string text2{};
    // Holds any single number: a bool becomes 1.0 or 0.0 and an int converts exactly. A float is
    // widened, so a recorded 0.1F equals 0.1F but not the double 0.1.
    double number{0.0};
    // Stays empty both for a callback without floats and for one whose array was null or empty, so
    // the three cases look alike here.
    std::vector<float> floats{};
    std::vector<int> ints{};
    std::vector<bool> bools{};
    // Filled in by Add; the callbacks leave it at its default, which stands for no thread.
    std::thread::id thread{};
};

// Implements the five callback interfaces and records every call, in order,
// with the thread it came on. Safe to read while the plugin thread records.
class CallbackRecorder : public platform::HBXFunctionsCallBackInterface,
                         public platform::scanCallBackInterface,
                         public platform::connectionCallBackInterface,
                         public platform::EEGDelegateInterface,
                         public platform::MageneDelegateInterface {
public:
    // Returns a copy made under the lock, since a reference could be invalidated by the next
    // push_back on another thread.
    std::vector<Call> Calls() const {
        const std::lock_guard lock{mutex_};
        return calls_;
    }
    // Filters under the lock and keeps the recorded order, so the first element is the earliest
    // call of that name since the last Clear.
    std::vector<Call> Named(const std::string& name) const {
        std::vector<Call> named;
        const std::lock_guard lock{mutex_};
        std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(named),
                     [&](const Call& c) { return c.name == name; });
        return named;
    }
    // Takes no lock itself because Named does; the mutex is not recursive, so locking here as well
    // would block or worse.
    std::size_t Count(const std::string& name) const { return Named(name).size(); }
    // Forgets what came before, so that later counts start from zero; results already handed out
    // are copies and stay as they are.
    void Clear() {
        const std::lock_guard lock{mutex_};
        calls_.clear();
    }

    // HBXFunctionsCallBackInterface
    void initializedFinished() override { Add({"initializedFinished"}); }
    void bluetoothStatusCallBack(bool on) override { Add({"bluetoothStatusCallBack", {}, {}, on ? 1.0 : 0.0}); }
    // The three errorLog methods share one name in Java; the recorder tells them apart.
    void errorLog(const platform::JavaString& error) override { Add({"errorLog", Str(error)}); }

    // scanCallBackInterface
    void deviceFoundCB(const platform::JavaString& address, const platform::JavaString& name) override {
        Add({"deviceFoundCB", Str(address), Str(name)});
    }
    void scanReset() override { Add({"scanReset"}); }

    // connectionCallBackInterface
    void connectionSucceed(const platform::JavaString& address, int type) override {
        Add({"connectionSucceed", Str(address), {}, static_cast<double>(type)});
    }
    void connectionFail(const platform::JavaString& address, const platform::JavaString& error) override {
        Add({"connectionFail", Str(address), Str(error)});
    }
    void connectionBroken(const platform::JavaString& address, int type) override {
        Add({"connectionBroken", Str(address), {}, static_cast<double>(type)});
    }

    // EEGDelegateInterface
    void EEG_GetAttention(float v) override { Add({"EEG_GetAttention", {}, {}, v}); }
    void EEG_GetRelaxation(float v) override { Add({"EEG_GetRelaxation", {}, {}, v}); }
    void EEG_GetMentalWorkload(float v) override { Add({"EEG_GetMentalWorkload", {}, {}, v}); }
    void OTA_GetUploadingProgress(int p) override { Add({"OTA_GetUploadingProgress", {}, {}, static_cast<double>(p)}); }
    void EEG_GetConnectionStatus(bool b) override { Add({"EEG_GetConnectionStatus", {}, {}, b ? 1.0 : 0.0}); }
    void EEG_GetSignalReadyStatus(bool b) override { Add({"EEG_GetSignalReadyStatus", {}, {}, b ? 1.0 : 0.0}); }
    void EEG_GetDirection(const platform::JavaString& t) override { Add({"EEG_GetDirection", Str(t)}); }
    void commandACK(const platform::JavaString& t) override { Add({"commandACK", Str(t)}); }
    void OTA_GetResult(const platform::JavaString& t) override { Add({"OTA_GetResult", Str(t)}); }
    void EEG_GetEnvironmentData(const platform::JavaString& t) override { Add({"EEG_GetEnvironmentData", Str(t)}); }
    void EEG_GetFirmWareVersion(const platform::JavaString& t) override { Add({"EEG_GetFirmWareVersion", Str(t)}); }
    void EEG_GetMCUID(const platform::JavaString& t) override { Add({"EEG_GetMCUID", Str(t)}); }
    void GetKelvaraVersion(const platform::JavaString& t) override { Add({"GetKelvaraVersion", Str(t)}); }
    void EEG_GetBattery(const platform::JavaString& t) override { Add({"EEG_GetBattery", Str(t)}); }
    void EEG_GetABDT(FloatArray p) override { AddFloats("EEG_GetABDT", p); }
    void EEG_GetABDTRaw(FloatArray p) override { AddFloats("EEG_GetABDTRaw", p); }
    void EEG_GetABDTNorm(FloatArray p) override { AddFloats("EEG_GetABDTNorm", p); }
    void EEG_GetRawDataFloat(FloatArray p) override { AddFloats("EEG_GetRawDataFloat", p); }
    void EEG_GetRawData200ms(FloatArray p) override { AddFloats("EEG_GetRawData200ms", p); }
    void EEG_GetFilteredData(FloatArray p) override { AddFloats("EEG_GetFilteredData", p); }
    void EEG_GetCalibrationParameters(FloatArray p) override { AddFloats("EEG_GetCalibrationParameters", p); }
    void EEG_GetImpedance(FloatArray p) override { AddFloats("EEG_GetImpedance", p); }
    void EEG_GetAccXYZ(FloatArray p) override { AddFloats("EEG_GetAccXYZ", p); }
    void EEG_GetRawData(IntArray p) override { AddInts("EEG_GetRawData", p); }
    void PPG_GetRawData(IntArray p) override { AddInts("PPG_GetRawData", p); }
    void GetSPO2AndHeartRate(IntArray p) override { AddInts("GetSPO2AndHeartRate", p); }
    // A BoolArray has no Add helper of its own because this is the one callback that takes it;
    // null is handled as in AddFloats.
    void EEG_ChannelStatus(BoolArray p) override {
        Call c{"EEG_ChannelStatus"};
        if (p && p->data) {
            c.bools = *p->data;
        }
        Add(std::move(c));
    }

    // MageneDelegateInterface
    void MAG_Data(const platform::JavaString& t) override { Add({"MAG_Data", Str(t)}); }

private:
    // Makes a null Java string visible as "(null)", so a test can tell it from an empty one.
    static std::string Str(const platform::JavaString& t) { return t.value_or("(null)"); }
    // Both the array object and its data may be null; the call is recorded either way, with no
    // values. The values are copied because a sender may refill a payload once its receivers have
    // let it go.
    void AddFloats(const char* name, const FloatArray& p) {
        Call c{name};
        if (p && p->data) {
            c.floats = *p->data;
        }
        Add(std::move(c));
    }
    void AddInts(const char* name, const IntArray& p) {
        Call c{name};
        if (p && p->data) {
            c.ints = *p->data;
        }
        Add(std::move(c));
    }
    // The thread id must be read here, on the thread that made the callback. The lock covers just
    // the append, so calls from several threads are listed in the order in which they got the
    // mutex.
    void Add(Call call) {
        call.thread = std::this_thread::get_id();
        const std::lock_guard lock{mutex_};
        calls_.push_back(std::move(call));
    }

    // Mutable so that the const readers can lock it; it guards calls_.
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace sim::test

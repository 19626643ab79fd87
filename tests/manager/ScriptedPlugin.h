/*
 * Implements the two plugin interfaces without a device, so that a test can stand on the far side
 * of the link. ScriptedPluginClass hands out one ScriptedPlugin, and the test holds the same
 * object to set answers and read the call log. Calls are kept as short texts in the order they
 * came, and tests compare them literally, so changing a text's form changes what those tests must
 * expect.
 */
#pragma once

// A scriptable plugin for the manager's tests: records every call the link
// makes, keeps the five callback objects so a test can play the plugin's side,
// and answers with values the test sets. Safe to call from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/VessaPlugin.h"
#include "platform/android/VessaPluginClass.h"
#include "runtime/Format.h"

namespace managertest {

class ScriptedPlugin final : public platform::VessaPlugin {
public:
    // The callback pointers stay null until bluetoothInitialization stores them. They are not
    // guarded by the mutex, so a test should use them only once that call has been made.
    std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions;
    std::shared_ptr<platform::scanCallBackInterface> scan;
    std::shared_ptr<platform::connectionCallBackInterface> connection;
    std::shared_ptr<platform::EEGDelegateInterface> eeg;
    std::shared_ptr<platform::MageneDelegateInterface> magene;

    void SetBluetoothVersion(platform::JavaString version) {
        std::lock_guard lock{mutex_};
        bluetoothVersion_ = std::move(version);
    }
    void SetMCUID(platform::JavaString id) {
        std::lock_guard lock{mutex_};
        mcuid_ = std::move(id);
    }
    // Returns a copy made under the lock, so a caller can walk it while other threads go on adding
    // calls.
    std::vector<std::string> Calls() const {
        std::lock_guard lock{mutex_};
        return calls_;
    }
    // Matches the whole text including arguments: "connectBT(X,0)" does not count a
    // "connectBT(X,1)". To count by name alone, go through Calls() and compare the beginning.
    int CountOf(const std::string& call) const {
        std::lock_guard lock{mutex_};
        int n{0};
        for (const auto& c : calls_) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
    // Empties the log alone; the stored callback objects and the scripted answers stay as they
    // are.
    void ClearCalls() {
        std::lock_guard lock{mutex_};
        calls_.clear();
    }

    void setContext(std::shared_ptr<platform::JavaObject>) override { Record("setContext"); }
    // A null name is written as "null", so in the log it cannot be told from a name with that very
    // text.
    void setGameObject(const platform::JavaString& name) override { Record("setGameObject(" + name.value_or("null") + ")"); }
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
        // Recorded after the pointers are stored. Because the log is read and written under one
        // mutex, a thread that finds this entry through Calls() also sees the pointers.
        Record("bluetoothInitialization");
    }
    void startStopScanning(bool start) override { Record(runtime::Format("startStopScanning({0})", start)); }
    void startStopEEG(bool start) override { Record(runtime::Format("startStopEEG({0})", start)); }
    void clearBLEDeviceList() override { Record("clearBLEDeviceList"); }
    void connectBT(const platform::JavaString& address, int type) override {
        Record(runtime::Format("connectBT({0},{1})", address.value_or("null"), type));
    }
    void disconnectBT(const platform::JavaString& address) override {
        Record("disconnectBT(" + address.value_or("null") + ")");
    }
    void grabInputCommand(const platform::JavaString& command) override {
        Record("grabInputCommand(" + command.value_or("null") + ")");
    }
    // This and getBluetoothVersion answer without a log entry, so CountOf gives 0 for them however
    // often they are asked.
    bool isBluetoothPermissionGranted() override { return true; }
    platform::JavaString getBluetoothVersion() override {
        std::lock_guard lock{mutex_};
        return bluetoothVersion_;
    }
    platform::JavaString grabMCUID(const platform::JavaString& address) override {
        // Recording comes before the lock below because Record takes the same mutex. std::mutex
        // cannot be locked twice by one thread, so calling Record with it held would hang or
        // worse.
        Record("grabMCUID(" + address.value_or("null") + ")");
        std::lock_guard lock{mutex_};
        return mcuid_;
    }
    // Logs the number of values and not the values: a full sample of a thousand appears as
    // "SetEEGData(1000)".
    void SetEEGData(const std::vector<int>& data) override { Record(runtime::Format("SetEEGData({0})", data.size())); }
    void ChangeAttentionModel(const std::vector<double>&, const std::vector<double>&,
                              const std::vector<double>&) override {
        Record("ChangeAttentionModel");
    }
    // A null URL is logged as an empty text here, giving "OTAUpload()", unlike the "null" used for
    // addresses. The integer argument is not logged.
    void OTAUpload(const platform::JavaString& url, int) override { Record("OTAUpload(" + url.value_or("") + ")"); }
    void FirmwareAutoUpdate(const platform::JavaString& url, int) override {
        Record("FirmwareAutoUpdate(" + url.value_or("") + ")");
    }
    void OTACheckCRC(int) override { Record("OTACheckCRC"); }

private:
    void Record(std::string call) {
        std::lock_guard lock{mutex_};
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    platform::JavaString bluetoothVersion_{"5.0"};
    platform::JavaString mcuid_{};
};

class ScriptedPluginClass final : public platform::VessaPluginClass {
public:
    // Created together with this object, so a test can script answers before the link first asks
    // for the plugin. Each call of instance() shares this same object and its log.
    std::shared_ptr<ScriptedPlugin> plugin{std::make_shared<ScriptedPlugin>()};

    platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> instance() override {
        return std::shared_ptr<platform::VessaPlugin>{plugin};
    }
    platform::JavaString getPluginVersion() override { return std::string{"test"}; }
    platform::JavaString GetEnvironmentData(int) override {
        std::lock_guard lock{mutex_};
        return environment_;
    }
    void SetEnvironmentThreshold(const platform::JavaString& value) override {
        std::lock_guard lock{mutex_};
        // Keeps each threshold in the order set, with repeats, and a null one as the text "null".
        thresholds_.push_back(value.value_or("null"));
    }
    void SetEnvironment(platform::JavaString text) {
        std::lock_guard lock{mutex_};
        environment_ = std::move(text);
    }
    std::vector<std::string> Thresholds() const {
        std::lock_guard lock{mutex_};
        return thresholds_;
    }

private:
    // Guards this class's own two fields; the plugin has a separate mutex for its log and answers.
    mutable std::mutex mutex_;
    platform::JavaString environment_{""};
    std::vector<std::string> thresholds_;
};

}  // namespace managertest

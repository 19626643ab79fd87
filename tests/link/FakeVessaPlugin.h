/*
 * Answers the link's plugin calls on the desktop and lets a test see what was asked. The class
 * object hands out one shared plugin through instance(), unless a queued failure or the null
 * switch says otherwise. Plugin calls append a line of text to a list behind a mutex, then return
 * a preset field or nothing. The callback proxies are null until bluetoothInitialization has run;
 * after that a test calls through them to act as the plugin. Only the call list is locked, so the
 * other fields rely on the test to order its reads and writes.
 */
#pragma once

// A scriptable stand-in for the maker's plugin: records every call the link makes,
// keeps the callback proxies it is handed so a test can play the plugin's side,
// and answers with values the test sets.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/VessaPlugin.h"
#include "platform/android/VessaPluginClass.h"
#include "runtime/Format.h"

namespace linktest {

// Gives a nullable string a printable form for the call list. A null and a string holding the text
// "null" come out the same, so a test that must tell them apart cannot do it from the recorded
// line.
inline std::string Show(const platform::JavaString& text) { return text ? *text : std::string{"null"}; }

class FakeVessaPlugin final : public platform::VessaPlugin {
public:
    // Set by the test: whether calls happen on this bridge's UI thread. Weak, since
    // the bridge holds the plugin's class, which holds the plugin.
    std::weak_ptr<platform::DesktopJavaBridge> bridge;

    // Starts as refused, so a test of the granted path has to set it before the link asks.
    bool permission{false};
    platform::JavaString bluetoothVersion{"5.0"};
    platform::JavaString mcuid{"MCU12345678"};

    // These take over the pointers passed to bluetoothInitialization and keep the proxies alive
    // until the next initialization replaces them or the fake is destroyed.
    std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions;
    std::shared_ptr<platform::scanCallBackInterface> scan;
    std::shared_ptr<platform::connectionCallBackInterface> connection;
    std::shared_ptr<platform::EEGDelegateInterface> eeg;
    std::shared_ptr<platform::MageneDelegateInterface> magene;
    std::shared_ptr<platform::JavaObject> context;
    int initializations{0};
    bool initializedOnUiThread{false};
    // A default-constructed id stands for no thread, so before the first initialization this
    // equals no running thread's id.
    std::thread::id initializationThread{};

    // Returns a copy made under the lock, so a test can walk the result while other threads go on
    // recording.
    std::vector<std::string> Calls() const {
        std::lock_guard lock{mutex_};
        return calls_;
    }
    void ClearCalls() {
        std::lock_guard lock{mutex_};
        calls_.clear();
    }

    void setContext(std::shared_ptr<platform::JavaObject> activity) override {
        // The class name is read before the move on the next line, which leaves activity empty.
        Record("setContext(" + std::string{activity ? activity->className() : "null"} + ")");
        context = std::move(activity);
    }
    void setGameObject(const platform::JavaString& objectName) override {
        Record("setGameObject(" + Show(objectName) + ")");
    }
    void bluetoothInitialization(std::shared_ptr<platform::HBXFunctionsCallBackInterface> f,
                                 std::shared_ptr<platform::scanCallBackInterface> s,
                                 std::shared_ptr<platform::connectionCallBackInterface> c,
                                 std::shared_ptr<platform::EEGDelegateInterface> e,
                                 std::shared_ptr<platform::MageneDelegateInterface> m) override {
        Record("bluetoothInitialization");
        functions = std::move(f);
        scan = std::move(s);
        connection = std::move(c);
        eeg = std::move(e);
        magene = std::move(m);
        ++initializations;
        // The weak pointer is locked once and the result held, so the bridge cannot go away
        // between the null test and the question about the thread. With no bridge set, or one
        // already gone, the flag becomes false.
        const auto uiBridge = bridge.lock();
        initializedOnUiThread = uiBridge && uiBridge->IsUiThread();
        initializationThread = std::this_thread::get_id();
    }
    void startStopScanning(bool start) override { Record(runtime::Format("startStopScanning({0})", start)); }
    void startStopEEG(bool start) override { Record(runtime::Format("startStopEEG({0})", start)); }
    void clearBLEDeviceList() override { Record("clearBLEDeviceList"); }
    void connectBT(const platform::JavaString& address, int type) override {
        // Address and type are joined by a comma without a space: "AA:AA" with type 0 is recorded
        // as connectBT(AA:AA,0), and a test must match that spelling.
        Record(runtime::Format("connectBT({0},{1})", Show(address), type));
    }
    void disconnectBT(const platform::JavaString& address) override { Record("disconnectBT(" + Show(address) + ")"); }
    void grabInputCommand(const platform::JavaString& command) override {
        Record("grabInputCommand(" + Show(command) + ")");
    }
    bool isBluetoothPermissionGranted() override {
        Record("isBluetoothPermissionGranted");
        return permission;
    }
    platform::JavaString getBluetoothVersion() override {
        Record("getBluetoothVersion");
        return bluetoothVersion;
    }
    // The address is recorded but does not affect the answer: every address gets the same mcuid.
    platform::JavaString grabMCUID(const platform::JavaString& address) override {
        Record("grabMCUID(" + Show(address) + ")");
        return mcuid;
    }
    // Only the number of samples is kept, so 250 values are recorded as SetEEGData(250) and their
    // content is not seen by the test.
    void SetEEGData(const std::vector<int>& data) override { Record(runtime::Format("SetEEGData({0})", data.size())); }
    void ChangeAttentionModel(const std::vector<double>& sv, const std::vector<double>& alpha,
                              const std::vector<double>& bias) override {
        // Records the three lengths in parameter order: vectors of 6, 3 and 1 values give
        // ChangeAttentionModel(6,3,1).
        Record(runtime::Format("ChangeAttentionModel({0},{1},{2})", sv.size(), alpha.size(), bias.size()));
    }
    void OTAUpload(const platform::JavaString& url, int mode) override {
        Record(runtime::Format("OTAUpload({0},{1})", Show(url), mode));
    }
    void FirmwareAutoUpdate(const platform::JavaString& url, int mode) override {
        Record(runtime::Format("FirmwareAutoUpdate({0},{1})", Show(url), mode));
    }
    void OTACheckCRC(int mode) override { Record(runtime::Format("OTACheckCRC({0})", mode)); }

private:
    // The caller builds the text before the lock is taken, so the lock covers just the append.
    // Lines from different threads stand in the order in which they got the mutex.
    void Record(std::string call) {
        std::lock_guard lock{mutex_};
        calls_.push_back(std::move(call));
    }

    // Mutable because Calls() is const and still has to lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class FakeVessaPluginClass final : public platform::VessaPluginClass {
public:
    // Created together with the class object and shared by pointer, so a test can script the
    // plugin before the link first asks for it.
    std::shared_ptr<FakeVessaPlugin> plugin{std::make_shared<FakeVessaPlugin>()};
    // The next instance() calls fail with these messages, one per call.
    std::deque<std::string> instanceFailures;
    // instance() answers null.
    bool answersNull{false};
    // Counts every request, including those answered with an error or with null.
    int instanceCalls{0};
    platform::JavaString version{"3.1.4"};
    platform::JavaString environment{"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"};
    std::vector<std::string> thresholds;
    std::vector<int> environmentRequests;

    // Queued failures come first, then the null switch, then the plugin. With two messages queued
    // and answersNull set, calls one and two fail and the third succeeds with a null pointer.
    platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> instance() override {
        ++instanceCalls;
        if (!instanceFailures.empty()) {
            // Copied out first, because pop_front destroys the element that front() refers to.
            std::string message = instanceFailures.front();
            instanceFailures.pop_front();
            return runtime::Error{message};
        }
        if (answersNull) {
            return std::shared_ptr<platform::VessaPlugin>{};
        }
        return std::shared_ptr<platform::VessaPlugin>{plugin};
    }
    platform::JavaString getPluginVersion() override { return version; }
    platform::JavaString GetEnvironmentData(int bandID) override {
        // The band ID is only noted; the same environment text is returned whatever the ID.
        environmentRequests.push_back(bandID);
        return environment;
    }
    void SetEnvironmentThreshold(const platform::JavaString& value) override { thresholds.push_back(Show(value)); }
};

}  // namespace linktest

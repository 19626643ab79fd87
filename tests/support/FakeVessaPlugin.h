/*
 * Each plugin method appends one line of text, with its arguments, to a log under a mutex, and the
 * ones that return something answer with a stored value. The class object hands the same plugin
 * instance to the link and to the test, unless the test asked for a failure or a null first. The
 * callback objects sit in public fields outside the mutex, so a test on another thread needs to
 * see the initializations counter rise before it reads them.
 */
#pragma once

// A scriptable stand-in for the maker's plugin, for the link and manager tests: it records every call the link
// makes, keeps the five callback objects it is handed so that a test can play the plugin's side, and answers with
// values the test sets. Header only: the test support library links the engine alone. Safe to call from any thread.

#include <atomic>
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

namespace testsupport {

// A Java string in a recorded call: "null" for a null string.
inline std::string Show(const platform::JavaString& text) { return text ? *text : std::string{"null"}; }

class FakeVessaPlugin final : public platform::VessaPlugin {
public:
    // The bridge whose UI thread the initialisation is expected on. Weak, since the bridge holds the plugin's
    // class, which holds the plugin.
    void SetBridge(std::weak_ptr<platform::DesktopJavaBridge> uiBridge) {
        std::lock_guard lock{mutex_};
        bridge_ = std::move(uiBridge);
    }
    void SetBluetoothPermission(bool granted) {
        std::lock_guard lock{mutex_};
        permission_ = granted;
    }
    void SetBluetoothVersion(platform::JavaString version) {
        std::lock_guard lock{mutex_};
        bluetoothVersion_ = std::move(version);
    }
    void SetMCUID(platform::JavaString id) {
        std::lock_guard lock{mutex_};
        mcuid_ = std::move(id);
    }

    // The callback objects of the last initialisation; a test reads them once the initialisation has run.
    std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions;
    std::shared_ptr<platform::scanCallBackInterface> scan;
    std::shared_ptr<platform::connectionCallBackInterface> connection;
    std::shared_ptr<platform::EEGDelegateInterface> eeg;
    std::shared_ptr<platform::MageneDelegateInterface> magene;
    std::shared_ptr<platform::JavaObject> context;
    // Atomic, so a test can poll it from its own thread while the initialisation runs on another.
    std::atomic<int> initializations{0};
    bool initializedOnUiThread{false};
    std::thread::id initializationThread{};

    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // adding calls.
    std::vector<std::string> Calls() const {
        std::lock_guard lock{mutex_};
        return calls_;
    }
    int CountOf(const std::string& call) const {
        std::lock_guard lock{mutex_};
        int n{0};
        for (const auto& c : calls_) {
            // The whole text must match, arguments included: "OTACheckCRC(2)" is counted, but
            // asking for "OTACheckCRC" alone gives 0.
            n += c == call ? 1 : 0;
        }
        return n;
    }
    void ClearCalls() {
        std::lock_guard lock{mutex_};
        calls_.clear();
    }

    void setContext(std::shared_ptr<platform::JavaObject> activity) override {
        // The class name is read before the move below, which leaves activity empty.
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
        functions = std::move(f);
        scan = std::move(s);
        connection = std::move(c);
        eeg = std::move(e);
        magene = std::move(m);
        std::shared_ptr<platform::DesktopJavaBridge> uiBridge;
        {
            // The lock is held just long enough to turn the weak pointer into a strong one. It
            // must be released before Record, which takes the same non-recursive mutex.
            std::lock_guard lock{mutex_};
            uiBridge = bridge_.lock();
        }
        // Also false when no bridge was set or the bridge is already gone.
        initializedOnUiThread = uiBridge && uiBridge->IsUiThread();
        initializationThread = std::this_thread::get_id();
        // Counted after the fields above are stored, so a thread that reads the new count also
        // sees them. The log entry comes after that, so it can still be absent for a moment when
        // the count has already risen.
        ++initializations;
        Record("bluetoothInitialization");
    }
    void startStopScanning(bool start) override { Record(runtime::Format("startStopScanning({0})", start)); }
    void startStopEEG(bool start) override { Record(runtime::Format("startStopEEG({0})", start)); }
    void clearBLEDeviceList() override { Record("clearBLEDeviceList"); }
    void connectBT(const platform::JavaString& address, int type) override {
        Record(runtime::Format("connectBT({0},{1})", Show(address), type));
    }
    void disconnectBT(const platform::JavaString& address) override { Record("disconnectBT(" + Show(address) + ")"); }
    void grabInputCommand(const platform::JavaString& command) override {
        Record("grabInputCommand(" + Show(command) + ")");
    }
    bool isBluetoothPermissionGranted() override {
        // Record takes and releases the mutex by itself, so it has to come before the lock here.
        // Calling it with the lock held would lock a std::mutex twice on one thread. The two
        // getters below keep the same order.
        Record("isBluetoothPermissionGranted");
        std::lock_guard lock{mutex_};
        return permission_;
    }
    platform::JavaString getBluetoothVersion() override {
        Record("getBluetoothVersion");
        std::lock_guard lock{mutex_};
        return bluetoothVersion_;
    }
    platform::JavaString grabMCUID(const platform::JavaString& address) override {
        Record("grabMCUID(" + Show(address) + ")");
        std::lock_guard lock{mutex_};
        return mcuid_;
    }
    // Just the number of values is logged, not the values: a vector of 256 samples reads
    // "SetEEGData(256)". ChangeAttentionModel logs its three sizes in the same way.
    void SetEEGData(const std::vector<int>& data) override { Record(runtime::Format("SetEEGData({0})", data.size())); }
    void ChangeAttentionModel(const std::vector<double>& sv, const std::vector<double>& alpha,
                              const std::vector<double>& bias) override {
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
    // The single way into the log. It locks for itself, so no caller may hold the mutex.
    void Record(std::string call) {
        std::lock_guard lock{mutex_};
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::weak_ptr<platform::DesktopJavaBridge> bridge_;
    bool permission_{true};
    platform::JavaString bluetoothVersion_{"5.0"};
    // Value-initialised, so grabMCUID answers a null string until SetMCUID is called, while the
    // version and the permission start with usable values.
    platform::JavaString mcuid_{};
};

class FakeVessaPluginClass final : public platform::VessaPluginClass {
public:
    // The test scripts and inspects the plugin through this pointer, and instance() gives the link
    // the same object, so both work on one log.
    std::shared_ptr<FakeVessaPlugin> plugin{std::make_shared<FakeVessaPlugin>()};

    // The next instance() calls fail with these messages, one per call. Set before the link starts.
    std::deque<std::string> instanceFailures;
    // instance() answers null.
    bool answersNull{false};
    // Counts each attempt, the failed and null ones too, so a retry shows up as a higher number.
    std::atomic<int> instanceCalls{0};

    void SetVersion(platform::JavaString text) {
        std::lock_guard lock{mutex_};
        version_ = std::move(text);
    }
    void SetEnvironment(platform::JavaString text) {
        std::lock_guard lock{mutex_};
        environment_ = std::move(text);
    }
    std::vector<std::string> Thresholds() const {
        std::lock_guard lock{mutex_};
        return thresholds_;
    }
    std::vector<int> EnvironmentRequests() const {
        std::lock_guard lock{mutex_};
        return environmentRequests_;
    }

    // Queued failures go first, then the null answer, then the plugin. With two messages queued,
    // the first two calls fail in that order and the third one succeeds.
    platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> instance() override {
        ++instanceCalls;
        if (!instanceFailures.empty()) {
            // Copied out first, since pop_front destroys the front element.
            std::string message = instanceFailures.front();
            instanceFailures.pop_front();
            return runtime::Error{message};
        }
        if (answersNull) {
            // This is a successful result that holds an empty pointer, which the caller has to
            // tell apart from the error above.
            return std::shared_ptr<platform::VessaPlugin>{};
        }
        return std::shared_ptr<platform::VessaPlugin>{plugin};
    }
    platform::JavaString getPluginVersion() override {
        std::lock_guard lock{mutex_};
        return version_;
    }
    platform::JavaString GetEnvironmentData(int bandID) override {
        std::lock_guard lock{mutex_};
        // The band id is noted for the test but does not change the answer: each id gets the same
        // text.
        environmentRequests_.push_back(bandID);
        return environment_;
    }
    void SetEnvironmentThreshold(const platform::JavaString& value) override {
        std::lock_guard lock{mutex_};
        // A null value is stored as the text "null", so the list cannot tell it from a string that
        // reads "null".
        thresholds_.push_back(Show(value));
    }

private:
    mutable std::mutex mutex_;
    platform::JavaString version_{"3.1.4"};
    platform::JavaString environment_{""};
    std::vector<std::string> thresholds_;
    std::vector<int> environmentRequests_;
};

}  // namespace testsupport

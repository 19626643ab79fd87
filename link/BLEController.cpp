/*
 * Sits between the application and the Bluetooth plugin. Operations go down through Android_BLE,
 * and plugin callbacks come back up, update the stored state and then call the registered
 * listeners. Each lock is released before a plugin call or a listener runs, so a listener may call
 * the getters, and the state and device list locks are never held together. Listeners should be
 * registered before initializeBT, since an event that finds no listener is not kept for later.
 */
#include "link/BLEController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "link/Android_BLE.h"
#include "runtime/Format.h"

namespace HBX_SDK_ANDROID {

namespace {

struct SharedController {
    std::mutex mutex;
    std::shared_ptr<BLEController> instance;
};

SharedController& Shared() {
    // Built at first use, so it is ready however early another file's static initialisation asks
    // for the controller.
    static SharedController shared;
    return shared;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

std::atomic<bool> BLEController::btStatus{false};
std::mutex BLEController::filelock;

BLEController::BLEController() : time_at_launch{LinkClock::Now()} {}

std::shared_ptr<BLEController> BLEController::getInstance() {
    SharedController& shared = Shared();
    std::lock_guard lock{shared.mutex};
    if (!shared.instance) {
        // The constructor is private, which std::make_shared cannot reach, so the object is
        // created with new here inside the class.
        shared.instance = std::shared_ptr<BLEController>{new BLEController{}};
    }
    return shared.instance;
}

void BLEController::resetInstance() {
    SharedController& shared = Shared();
    std::lock_guard lock{shared.mutex};
    // Drops only the shared reference; code that still holds the pointer keeps the old controller
    // alive. Listeners and the initialised flag belong to the instance, so the next controller
    // needs its listeners registered again and can run initializeBT anew.
    shared.instance.reset();
    btStatus.store(false);
}

void BLEController::initializeBT(const std::string& objectName) {
    // The exchange lets exactly one thread through, even when several call at once. The flag is
    // set before the plugin starts, so a later caller may return while init is still running, and
    // a start that failed is not tried again by this controller.
    if (alreadyInitialized.exchange(true)) {
        return;
    }
    Android_BLE::init(objectName);
}

void BLEController::shutdownBT() {}

bool BLEController::getBTStatus() const { return btStatus.load(); }

std::string BLEController::getBTConnectionStatus() const {
    std::lock_guard lock{stateLock};
    return btConnectionStatus;
}

std::string BLEController::getCurrentConnectedDevice() const {
    std::lock_guard lock{stateLock};
    return currentConnectedDevice;
}

std::vector<std::string> BLEController::getCurrentConnectedDevices() const {
    // Returns a copy made under the lock, so the caller can walk it while plugin threads add and
    // remove addresses.
    std::lock_guard lock{currentConnectedDevicesLock};
    return currentConnectedDevices;
}

std::string BLEController::getCurrentConnectingDevice() const {
    std::lock_guard lock{stateLock};
    return currentConnectingDevice;
}

void BLEController::assignScanCallBack(EEGDoubleStringCallBack callback) {
    engine::Log::Info("HBX DLL BLEController.assignScanCallBack()");
    scanCallBack.Set(std::move(callback));
}

void BLEController::assignErrorLogCallBack(EEGStringCallBack callback) { errorLogCallBack.Set(std::move(callback)); }

void BLEController::assignBTStatusCallBack(btBoolCallback callback) { btStatusCallback.Set(std::move(callback)); }

void BLEController::addBTDeviceConnectionDelegate(EEGStringCallBack callback) {
    btConnectionStatusCallBack.Set(std::move(callback));
}

void BLEController::putCompletedBTInit(EEGStringCallBack callback) {
    callBLE_BTDoneInitDelegate.Set(std::move(callback));
}

void BLEController::putBLE_SetDeviceConnectStatus(EEGStringCallBack callback) {
    callBLE_SetDeviceConnectStatusDelegate.Set(std::move(callback));
}

void BLEController::putBLE_SetDeviceConnectFailStatus(EEGStringCallBack callback) {
    callBLE_SetDeviceConnectFailStatusDelegate.Set(std::move(callback));
}

void BLEController::putBLE_SetDeviceNotConnectStatus(EEGStringCallBack callback) {
    callBLE_SetDeviceNotConnectStatusDelegate.Set(std::move(callback));
}

void BLEController::connectBT(const std::string& address) { connectBT(address, 0); }

void BLEController::connectBT(const std::string& address, int connection_type) {
    {
        // The address is stored first, so a callback that arrives during the plugin call already
        // finds it. The block ends the lock before that call: updateBTConnectionStatus takes the
        // same non-recursive mutex and would deadlock if it were still held.
        std::lock_guard lock{stateLock};
        currentConnectingDevice = address;
    }
    Android_BLE::connectBT(address, connection_type);
    updateBTConnectionStatus(kConnecting);
}

void BLEController::disconnectBT(const std::string& address) {
    Android_BLE::disconnectBT(address);
    // The status changes at once; the plugin's break report comes later.
    updateBTConnectionStatus(kNotConnected);
}

void BLEController::startStopScanning(bool start) { Android_BLE::startStopScanning(start); }

void BLEController::clearList() { Android_BLE::clearBLEDeviceList(); }

void BLEController::grabInputCommand(const std::string& command) { Android_BLE::grabInputCommand(command); }

bool BLEController::isBluetoothPermissionGranted() { return Android_BLE::isBluetoothPermissionGranted(); }

std::string BLEController::getBluetoothVersion() {
    engine::Log::Info("HBX DLL getBluetoothVersion ");
    std::string version = Android_BLE::getBluetoothVersion();
    // Asked at every advertisement of a second-generation headband: the line is built in a buffer the thread
    // keeps.
    thread_local std::string line;
    line.assign("HBX DLL getBluetoothVersion ").append(version);
    engine::Log::Info(line);
    return version;
}

std::optional<std::string> BLEController::grabMCUID(const std::string& address) {
    engine::Log::Info("HBX DLL grabMCUIDVESSA " + address);
    std::optional<std::string> mcuid = Android_BLE::grabMCUID(address);
    // A null answer prints as nothing, as string concatenation of null does.
    engine::Log::Info("HBX DLL grabMCUIDVESSA " + address + "\n Got: " + mcuid.value_or(""));
    return mcuid;
}

std::string BLEController::getSDKVersion() { return Android_BLE::getPluginVersion(); }

// Stores and passes on the adapter state only. Unlike bluetoothSwitchStatus, it leaves the link
// status alone and does not log an error when there is no listener.
void BLEController::GetBTStatus(bool on) {
    engine::Log::Info(std::string{"HBX DLL GetBTStatus("} + BoolText(on) + ")");
    btStatus.store(on);
    btStatusCallback.Invoke(on);
}

void BLEController::bluetoothSwitchStatus(bool on) {
    engine::Log::Info(std::string{"HBX DLL bluetoothSwitchStatus: "} + BoolText(on));
    btStatus.store(on);
    // Switching off ends any link, so "Connected" becomes "Not Connected" before the Bluetooth
    // listener runs. Switching on connects nothing, so the status text stays as it was.
    if (!on) {
        updateBTConnectionStatus(kNotConnected);
    }
    if (!btStatusCallback.Invoke(on)) {
        // Nobody would hear that Bluetooth changed: a wiring fault worth an error.
        // The stored state and the link status stay changed.
        engine::Log::Error("HBX DLL btStatusCallback not set!");
    }
}

void BLEController::updateBTConnectionStatus(const std::string& status) {
    // Stored before the listener is called, so a listener that asks getBTConnectionStatus gets the
    // new text. The lock lives only inside SetConnectionStatus, which keeps it from being held
    // during the listener.
    SetConnectionStatus(status);
    if (btConnectionStatusCallBack.Invoke(status)) {
        engine::Log::Info("BT CONNECTION STATUS " + status);
    }
}

void BLEController::SetConnectionStatus(const std::string& status) {
    std::lock_guard lock{stateLock};
    btConnectionStatus = status;
}

void BLEController::initializedFinished() {
    engine::Log::Info("Initialized Finished");
    // Scanning is requested before the listener hears that initialisation is done. That listener's
    // type takes a string, so it is given an empty one.
    Android_BLE::startStopScanning(true);
    callBLE_BTDoneInitDelegate.Invoke(std::string{});
}

void BLEController::bluetoothStatusCallBack(bool on) {
    engine::Log::Info(std::string{"bluetoothStatusCallBack: "} + BoolText(on));
    bluetoothSwitchStatus(on);
}

// The prefix tells the one error listener which plugin interface spoke: "timeout" arrives as "HBX
// Error timeout" here, and with "Scan Error " or "Connection Error " from the other two.
void BLEController::functionsErrorLog(const std::string& error) { errorLogCallBack.Invoke("HBX Error " + error); }

void BLEController::deviceFoundCB(const std::string& address, const std::string& name) {
    // The listener runs on every report, with no filtering of addresses already seen, so it must
    // cope with repeats.
    scanCallBack.Invoke(address, name);
    // Heard at every advertisement: the line is built in a buffer the thread keeps.
    thread_local std::string line;
    line.assign("scanCallBackInterface address=").append(address).append(" name=").append(name);
    engine::Log::Info(line);
}

void BLEController::scanReset() {}

void BLEController::scanErrorLog(const std::string& error) { errorLogCallBack.Invoke("Scan Error " + error); }

void BLEController::connectionSucceed(const std::string& address, int /*type*/) {
    {
        // Both records are updated before any listener runs, so a listener that reads the getters
        // finds the new device. Each lock has its own block and is released before the next is
        // taken.
        std::lock_guard lock{stateLock};
        currentConnectedDevice = address;
    }
    {
        std::lock_guard lock{currentConnectedDevicesLock};
        currentConnectedDevices.push_back(address);
    }
    // The status listener hears the new status before the address listener runs.
    updateBTConnectionStatus(kConnected);
    callBLE_SetDeviceConnectStatusDelegate.Invoke(address);
}

void BLEController::connectionFail(const std::string& address, const std::string& error) {
    // The reason goes only to the log; the listener receives just the address. The device list
    // needs no change, because an address enters it only in connectionSucceed.
    engine::Log::Error(error);
    updateBTConnectionStatus(kNotConnected);
    callBLE_SetDeviceConnectFailStatusDelegate.Invoke(address);
}

void BLEController::connectionBroken(const std::string& address, int /*type*/) {
    {
        std::lock_guard lock{currentConnectedDevicesLock};
        // Removes one entry, the first match, to pair with the one that connectionSucceed added.
        // An address that is not listed changes nothing here, but the status and the listener
        // calls below still follow.
        auto it = std::find(currentConnectedDevices.begin(), currentConnectedDevices.end(), address);
        if (it != currentConnectedDevices.end()) {
            currentConnectedDevices.erase(it);
        }
    }
    updateBTConnectionStatus(kNotConnected);
    callBLE_SetDeviceNotConnectStatusDelegate.Invoke(address);
}

void BLEController::connectionErrorLog(const std::string& error) {
    errorLogCallBack.Invoke("Connection Error " + error);
}

}  // namespace HBX_SDK_ANDROID

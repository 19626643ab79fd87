#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "link/EEGController.h"
#include "link/LinkClock.h"
#include "link/ListenerSlot.h"

namespace HBX_SDK_ANDROID {

// The Bluetooth half of the headband link: starts the plugin, forwards scan,
// connect, disconnect and command calls, keeps the textual link status and turns
// the plugin's init, Bluetooth, scan and connection callbacks into calls of the
// listeners the application registered. It does not change threads: callbacks and
// their listeners run on the plugin's thread, the operations on the caller's.
// One shared instance (getInstance), created on first use and kept for the
// process; its state is guarded for the plugin threads that write it.
class BLEController {
public:
    static constexpr const char* kNotConnected{"Not Connected"};
    static constexpr const char* kConnecting{"Connecting"};
    static constexpr const char* kConnected{"Connected"};

    static std::shared_ptr<BLEController> getInstance();
    // Drops the shared controller and forgets the Bluetooth state, as a new process
    // starts without them.
    static void resetInstance();

    BLEController(const BLEController&) = delete;
    BLEController& operator=(const BLEController&) = delete;

    // Once per controller: starts the plugin with the name of the scene object that
    // carries the BLE facade. Later calls do nothing.
    void initializeBT(const std::string& objectName);
    void shutdownBT();

    // Bluetooth adapter on, as last reported (shared by every controller).
    bool getBTStatus() const;
    std::string getBTConnectionStatus() const;
    std::string getCurrentConnectedDevice() const;
    std::vector<std::string> getCurrentConnectedDevices() const;
    std::string getCurrentConnectingDevice() const;
    bool isAlreadyInitialized() const { return alreadyInitialized.load(); }
    // The local creation time whose tick count names the client log.
    const LinkClock::Reading& timeAtLaunch() const { return time_at_launch; }

    void assignScanCallBack(EEGDoubleStringCallBack callback);
    void assignErrorLogCallBack(EEGStringCallBack callback);
    void assignBTStatusCallBack(btBoolCallback callback);
    void addBTDeviceConnectionDelegate(EEGStringCallBack callback);
    void putCompletedBTInit(EEGStringCallBack callback);
    void putBLE_SetDeviceConnectStatus(EEGStringCallBack callback);
    void putBLE_SetDeviceConnectFailStatus(EEGStringCallBack callback);
    void putBLE_SetDeviceNotConnectStatus(EEGStringCallBack callback);

    void connectBT(const std::string& address);
    void connectBT(const std::string& address, int connection_type);
    void disconnectBT(const std::string& address);
    void startStopScanning(bool start);
    void clearList();
    void grabInputCommand(const std::string& command);
    bool isBluetoothPermissionGranted();
    std::string getBluetoothVersion();
    // The plugin's device ID for the address; absent without the plugin or when
    // the plugin has none.
    std::optional<std::string> grabMCUID(const std::string& address);
    std::string getSDKVersion();

    void GetBTStatus(bool on);
    void bluetoothSwitchStatus(bool on);
    void updateBTConnectionStatus(const std::string& status);
    // Hands the text to the error listener and appends it to the client log.
    void ErrorLog(const std::string& msg);

    // The connection list files under BLEConstants::getPATH().
    void readBlueToothLocalFile(std::map<std::string, std::string>& map);
    bool writeUUID(const std::string& uniqueIDMAC, const std::string& MCUID, std::map<std::string, std::string>& map);
    // The text asset of that name packaged with the application; "" when missing.
    std::string loadSVMText(const std::string& fileName);

    // The plugin's callbacks as the BLE proxies hand them over (plugin threads).
    void initializedFinished();
    void bluetoothStatusCallBack(bool on);
    void functionsErrorLog(const std::string& error);
    void deviceFoundCB(const std::string& address, const std::string& name);
    void scanReset();
    void scanErrorLog(const std::string& error);
    void connectionSucceed(const std::string& address, int type);
    void connectionFail(const std::string& address, const std::string& error);
    void connectionBroken(const std::string& address, int type);
    void connectionErrorLog(const std::string& error);

    // The client log goes to "<current directory>//logs//". Tests point the base
    // folder elsewhere so that a run never writes into the working tree; an empty
    // value returns to the current directory.
    static void setClientLogBaseDirectory(std::optional<std::filesystem::path> base);
    // The client log file this controller appends to; empty when the current
    // directory cannot be read.
    std::filesystem::path clientLogFile() const;
    // Where text assets (loadSVMText) are read from; without one, the running
    // engine's assets folder.
    static void setTextAssetRoot(std::filesystem::path root);

private:
    BLEController();

    void SetConnectionStatus(const std::string& status);

    mutable std::mutex stateLock;
    std::string currentConnectingDevice;
    std::string currentConnectedDevice;
    std::string btConnectionStatus{kNotConnected};

    // The address list has a lock of its own, taken for every add, remove and read.
    mutable std::mutex currentConnectedDevicesLock;
    std::vector<std::string> currentConnectedDevices;

    static std::atomic<bool> btStatus;
    // Serialises appends to the client log of every controller.
    static std::mutex filelock;

    ListenerSlot<EEGStringCallBack> btConnectionStatusCallBack;
    ListenerSlot<EEGDoubleStringCallBack> scanCallBack;
    ListenerSlot<EEGStringCallBack> errorLogCallBack;
    ListenerSlot<btBoolCallback> btStatusCallback;
    std::atomic<bool> alreadyInitialized{false};
    const LinkClock::Reading time_at_launch;
    ListenerSlot<EEGStringCallBack> callBLE_BTDoneInitDelegate;
    ListenerSlot<EEGStringCallBack> callBLE_SetDeviceConnectStatusDelegate;
    ListenerSlot<EEGStringCallBack> callBLE_SetDeviceConnectFailStatusDelegate;
    ListenerSlot<EEGStringCallBack> callBLE_SetDeviceNotConnectStatusDelegate;
};

}  // namespace HBX_SDK_ANDROID

#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/PersistentSingleton.h"
#include "manager/CallbackEvent.h"
#include "manager/GenericActionQueue.h"
#include "manager/HandlerGate.h"
#include "manager/SubscriberList.h"

// The application's Bluetooth call surface over the link's BLE controller: a
// persistent singleton on the first scene. On top of the controller it keeps
// subscriber lists for the init, link-status and Bluetooth notifications,
// one-shot callbacks for the outcome of a connection attempt, and defers every
// connect request to its next frame, so that the plugin's connectBT runs on the
// main thread one frame after the request and only the last request of a frame
// runs.
//
// Threads: the operations and the frame step run on the main thread. The
// controller calls the handlers (connectedSucceed, ...) on the plugin's thread,
// and the subscribers they call run there too; the subscriber lists and the
// one-shot callbacks are guarded for that.
class HBX_BLE final : public engine::Behaviour {
public:
    using voidReturnVoid = std::function<void()>;
    using boolReturnVoid = std::function<void(bool)>;
    using stringReturnVoid = std::function<void(const std::string&)>;
    using stringStringReturnVoid = std::function<void(const std::string&, const std::string&)>;
    template <class T>
    using ActionClass = GenericActionQueue::ActionClass<T>;

    static constexpr const char* kConnected{"Connected"};
    static constexpr const char* kConnecting{"Connecting"};
    static constexpr const char* kNotConnected{"Not Connected"};

    static HBX_BLE* instance() { return engine::PersistentSingleton<HBX_BLE>::instance(); }

    HBX_BLE() = default;

    void initializeBT();
    void initializeBT(voidReturnVoid BTInitFinishCallBack, stringReturnVoid BLE_DeviceStatusUpdate,
                      boolReturnVoid BLE_BluetoothStatusCallBack);

    // Subscriber lists: `unpopulate` true removes the callable (the last equal
    // one), false adds it.
    template <class F>
    void populateInitFinishCallBack(F&& cb, bool unpopulate) {
        Populate(BLEReady, std::forward<F>(cb), unpopulate);
    }
    template <class F>
    void populateBLE_DeviceStatusUpdateCallBack(F&& cb, bool unpopulate) {
        Populate(BLEDeviceStatusUpdate, std::forward<F>(cb), unpopulate);
    }
    template <class F>
    void populateBLE_BluetoothStatusUpdateCallBack(F&& cb, bool unpopulate) {
        Populate(BLEBluetoothStatusUpdate, std::forward<F>(cb), unpopulate);
    }

    // One-shot outcome callbacks: set to `cb`, or cleared when `unpopulate`.
    void populateBLE_FinishConnecting(stringReturnVoid cb, bool unpopulate);
    void populateBLE_BreakConnection(stringReturnVoid cb, bool unpopulate);
    void populateBLE_FailConnection(stringReturnVoid cb, bool unpopulate);

    void assignScanCallBack(stringStringReturnVoid cb);
    void assignErrorLogDelegate(stringReturnVoid cb);

    // Prepares the controller's connectBT for the next frame; false (and
    // nothing stored) while the link is connecting. Empty callables leave the
    // earlier one-shot callback of their kind in place.
    bool connectBT(const std::string& blueToothID, stringReturnVoid success = {}, stringReturnVoid broken = {},
                   stringReturnVoid fail = {});
    void disconnectBT(const std::string& deviceName);
    void sendCommand(const std::string& command);
    void startStopScanning(bool toStart);
    void clearList();
    // The plugin's device ID for the address; absent when the plugin has none.
    std::optional<std::string> getMCUID(const std::string& address);
    std::string getBluetoothVersion();
    std::string getSDKVersion();
    bool isBluetoothPermissionGranted();
    bool getBTStatus();
    std::string getDeviceConnectionStatus();
    std::string getCurrentConnectedDevice();
    std::string getConnectedString() const { return kConnected; }
    std::string getConnectingString() const { return kConnecting; }
    std::string getNotConnectedString() const { return kNotConnected; }
    void shutdownBT() {}

    // The handlers the controller calls (plugin threads).
    void connectedSucceed(const std::string& btDetails);
    void connectionFail(const std::string& addressAndErrorLog);
    void connectionBroken(const std::string& name);
    void updateBTConnectionStatus(const std::string& status);
    void completedBTInit(const std::string& empty);
    void getBTStatus(bool on);

    // A pending call run at the next frame, before a pending connect.
    std::optional<ActionClass<std::string>> disconnectAction;
    // The pending connect request, if any; main thread only.
    CallbackEvent connectAction;
    // The last identifier passed to connectBT; main thread only.
    std::string currently_connecting;

    // Subscriber counts, for tests and diagnostics.
    std::size_t initFinishSubscriberCount() const { return BLEReady.Count(); }
    std::size_t deviceStatusSubscriberCount() const { return BLEDeviceStatusUpdate.Count(); }
    std::size_t bluetoothStatusSubscriberCount() const { return BLEBluetoothStatusUpdate.Count(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    template <class List, class F>
    static void Populate(List& list, F&& cb, bool unpopulate) {
        if (unpopulate) {
            if constexpr (std::equality_comparable<std::decay_t<F>>) {
                list.Remove(cb);
            }
        } else {
            list.Add(std::forward<F>(cb));
        }
    }
    void RegisterHandlers();
    // Takes the one-shot callback out under the lock and calls it outside.
    void FireOneShot(stringReturnVoid& slot, const std::string& text);

    SubscriberList<bool> BLEBluetoothStatusUpdate;
    SubscriberList<const std::string&> BLEDeviceStatusUpdate;
    SubscriberList<> BLEReady;

    std::mutex oneShotLock;
    stringReturnVoid BLEFinishConnecting;
    stringReturnVoid BLEBreakConnection;
    stringReturnVoid BLEFailConnection;

    HandlerGate gate;
    bool ownsInstance{false};
};

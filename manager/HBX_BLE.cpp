/*
 * Carries Bluetooth requests down to the link's controller and its notifications back up.
 * initializeBT installs the handlers; after that a connect request travels from connectBT through
 * connectAction to Update, and its outcome returns through connectedSucceed, connectionFail or
 * connectionBroken to the matching one-shot slot. Requests such as disconnectBT and sendCommand
 * reach the controller at once. The one-shot slots are shared between threads under oneShotLock,
 * while connectAction has no lock and relies on connectBT and Update running on the same thread.
 */
#include "manager/HBX_BLE.h"

#include <utility>
#include <vector>

#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"
#include "link/BLEController.h"

namespace {

using HBX_SDK_ANDROID::BLEController;

// The result has at least one part, so callers may read parts[0] unchecked: "A_B" gives "A" and
// "B", "A" gives only "A", "A_" gives "A" and an empty part, and empty text gives one empty part.
std::vector<std::string> SplitAtUnderscore(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t begin{0};
    while (true) {
        const auto end = text.find('_', begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) {
            return parts;
        }
        begin = end + 1;
    }
}

}  // namespace

// The result of the claim is kept so that OnDestroy releases the singleton only if this component
// holds it.
void HBX_BLE::Awake() { ownsInstance = engine::PersistentSingleton<HBX_BLE>::Claim(this); }

void HBX_BLE::OnDestroy() {
    // The controller's slots outlive this component; closing the gate turns
    // the handlers they hold into no-ops.
    gate.Close();
    if (ownsInstance) {
        engine::PersistentSingleton<HBX_BLE>::Release(this);
    }
}

void HBX_BLE::initializeBT() {
    engine::Log::Info("initializeBT: VESSA_ANDROID");
    // Handlers go in before the controller starts, so that a notification sent during
    // initialisation already finds them.
    RegisterHandlers();
    BLEController::getInstance()->initializeBT(gameObject().name());
}

// Non-empty callables join the subscriber lists before initialisation begins, so they can receive
// what it reports; empty ones are skipped.
void HBX_BLE::initializeBT(voidReturnVoid BTInitFinishCallBack, stringReturnVoid BLE_DeviceStatusUpdate,
                           boolReturnVoid BLE_BluetoothStatusCallBack) {
    engine::Log::Info("initializeBT()");
    if (BTInitFinishCallBack) {
        BLEReady.Add(std::move(BTInitFinishCallBack));
    }
    if (BLE_DeviceStatusUpdate) {
        BLEDeviceStatusUpdate.Add(std::move(BLE_DeviceStatusUpdate));
    }
    if (BLE_BluetoothStatusCallBack) {
        BLEBluetoothStatusUpdate.Add(std::move(BLE_BluetoothStatusCallBack));
    }
    initializeBT();
}

// Each handler binds a raw pointer to this component, so each one must pass through the gate. A
// handler added here without the gate could be called on a destroyed object.
void HBX_BLE::RegisterHandlers() {
    const auto controller = BLEController::getInstance();
    controller->putBLE_SetDeviceConnectStatus(gate.Wrap(engine::Bind(this, &HBX_BLE::connectedSucceed)));
    controller->putBLE_SetDeviceConnectFailStatus(gate.Wrap(engine::Bind(this, &HBX_BLE::connectionFail)));
    controller->putBLE_SetDeviceNotConnectStatus(gate.Wrap(engine::Bind(this, &HBX_BLE::connectionBroken)));
    controller->addBTDeviceConnectionDelegate(gate.Wrap(engine::Bind(this, &HBX_BLE::updateBTConnectionStatus)));
    controller->putCompletedBTInit(gate.Wrap(engine::Bind(this, &HBX_BLE::completedBTInit)));
    // The cast picks the overload that takes a bool; getBTStatus is also the name of the query
    // without arguments, and the bare name would be ambiguous.
    controller->assignBTStatusCallBack(
        gate.Wrap(engine::Bind(this, static_cast<void (HBX_BLE::*)(bool)>(&HBX_BLE::getBTStatus))));
}

// With unpopulate set, cb is ignored and the slot emptied whatever it held. The lock is needed
// because FireOneShot may be taking the same slot on the plugin's thread.
void HBX_BLE::populateBLE_FinishConnecting(stringReturnVoid cb, bool unpopulate) {
    std::lock_guard lock{oneShotLock};
    BLEFinishConnecting = unpopulate ? stringReturnVoid{} : std::move(cb);
}

void HBX_BLE::populateBLE_BreakConnection(stringReturnVoid cb, bool unpopulate) {
    std::lock_guard lock{oneShotLock};
    BLEBreakConnection = unpopulate ? stringReturnVoid{} : std::move(cb);
}

void HBX_BLE::populateBLE_FailConnection(stringReturnVoid cb, bool unpopulate) {
    std::lock_guard lock{oneShotLock};
    BLEFailConnection = unpopulate ? stringReturnVoid{} : std::move(cb);
}

// The callable goes to the controller without the gate, so OnDestroy does not silence it. Whatever
// it captures must stay valid for as long as the controller may call it.
void HBX_BLE::assignScanCallBack(stringStringReturnVoid cb) {
    BLEController::getInstance()->assignScanCallBack(std::move(cb));
}

void HBX_BLE::assignErrorLogDelegate(stringReturnVoid cb) {
    BLEController::getInstance()->assignErrorLogCallBack(std::move(cb));
}

bool HBX_BLE::connectBT(const std::string& blueToothID, stringReturnVoid success, stringReturnVoid broken,
                        stringReturnVoid fail) {
    const auto controller = BLEController::getInstance();
    // Tested before anything is stored, so a refused request leaves the callbacks and identifier
    // of the running attempt untouched.
    if (controller->getBTConnectionStatus() == kConnecting) {
        return false;
    }
    currently_connecting = blueToothID;
    {
        // The callbacks are in place before the request is queued, so even an immediate outcome
        // finds them.
        std::lock_guard lock{oneShotLock};
        if (success) {
            BLEFinishConnecting = std::move(success);
        }
        if (broken) {
            BLEBreakConnection = std::move(broken);
        }
        if (fail) {
            BLEFailConnection = std::move(fail);
        }
    }
    // The part before the first underscore is the address and the second part selects the
    // connection type: "AA:BB_TALVIK01" gives address "AA:BB" and type 0. TALVIK is tested first,
    // so it wins if both words occur.
    const auto parts = SplitAtUnderscore(blueToothID);
    CallbackEvent prepared;
    if (parts.size() >= 2) {
        int connectionType{0};
        if (parts[1].find("TALVIK") != std::string::npos) {
            engine::Log::Info("Talvik connect action");
            connectionType = 0;
        } else if (parts[1].find("MAGENE") != std::string::npos) {
            engine::Log::Info("Magene connect action");
            connectionType = 1;
        } else {
            return true;
        }
        prepared = CallbackEvent::Of(
            [](std::string address, int type) { BLEController::getInstance()->connectBT(address, type); }, parts[0],
            connectionType);
    } else {
        // An identifier without an underscore is used whole as the address, and the controller's
        // overload without a type is called.
        prepared =
            CallbackEvent::Of([](std::string address) { BLEController::getInstance()->connectBT(address); }, parts[0]);
    }
    connectAction = std::move(prepared);
    return true;
}

void HBX_BLE::Update() {
    if (disconnectAction) {
        // The action is moved out and its slot reset before the call, so that a new one set while
        // it runs is not wiped afterwards; it waits for the next frame. A connect request made by
        // this action still runs below in the same frame.
        auto action = std::move(*disconnectAction);
        disconnectAction.reset();
        action.Invoke();
    }
    if (connectAction.IsSet()) {
        CallbackEvent action{std::move(connectAction)};
        // A moved-from event need not read as unset, so a fresh one is assigned; otherwise the
        // same request could run again next frame.
        connectAction = CallbackEvent{};
        action.Invoke();
    }
}

void HBX_BLE::disconnectBT(const std::string& deviceName) {
    // Without an underscore find returns npos and substr keeps the whole name, so both
    // "AA:BB_TALVIK01" and "AA:BB" give "AA:BB".
    const std::string address{deviceName.substr(0, deviceName.find('_'))};
    engine::Log::Info("disconnectBT address_info[0]" + address);
    BLEController::getInstance()->disconnectBT(address);
}

void HBX_BLE::sendCommand(const std::string& command) { BLEController::getInstance()->grabInputCommand(command); }

void HBX_BLE::startStopScanning(bool toStart) { BLEController::getInstance()->startStopScanning(toStart); }

void HBX_BLE::clearList() { BLEController::getInstance()->clearList(); }

std::optional<std::string> HBX_BLE::getMCUID(const std::string& address) {
    // Logged before the lookup with the address asked about, so this line does not show that an ID
    // was found.
    engine::Log::Info("Got MCUID: " + address);
    return BLEController::getInstance()->grabMCUID(address);
}

std::string HBX_BLE::getBluetoothVersion() {
    std::string version{BLEController::getInstance()->getBluetoothVersion()};
    // Asked at every advertisement of a second-generation band: the line is built in a buffer the thread keeps.
    thread_local std::string line;
    line.assign("getBluetoothVersion=").append(version);
    engine::Log::Info(line);
    return version;
}

std::string HBX_BLE::getSDKVersion() { return BLEController::getInstance()->getSDKVersion(); }

bool HBX_BLE::isBluetoothPermissionGranted() { return BLEController::getInstance()->isBluetoothPermissionGranted(); }

bool HBX_BLE::getBTStatus() { return BLEController::getInstance()->getBTStatus(); }

std::string HBX_BLE::getDeviceConnectionStatus() { return BLEController::getInstance()->getBTConnectionStatus(); }

std::string HBX_BLE::getCurrentConnectedDevice() { return BLEController::getInstance()->getCurrentConnectedDevice(); }

void HBX_BLE::FireOneShot(stringReturnVoid& slot, const std::string& text) {
    stringReturnVoid callback;
    {
        // Taken out before the call, so that a callback set while this one
        // runs (a new attempt) is kept for its own outcome.
        std::lock_guard lock{oneShotLock};
        callback = std::exchange(slot, stringReturnVoid{});
    }
    // Called with the lock released, because the callback may call connectBT or a populate method,
    // which lock the same non-recursive mutex. A repeated outcome finds the slot empty and does
    // nothing.
    if (callback) {
        callback(text);
    }
}

// Only the success slot is emptied. The broken-link callback stays set, ready for when this
// connection later drops.
void HBX_BLE::connectedSucceed(const std::string& btDetails) {
    engine::Log::Info("HBX BLE connection succeed " + btDetails);
    FireOneShot(BLEFinishConnecting, btDetails);
}

void HBX_BLE::connectionFail(const std::string& addressAndErrorLog) {
    engine::Log::Info("HBX BLE connection failed " + addressAndErrorLog);
    FireOneShot(BLEFailConnection, addressAndErrorLog);
}

void HBX_BLE::connectionBroken(const std::string& name) {
    engine::Log::Info("HBX BLE connection broken " + name);
    FireOneShot(BLEBreakConnection, name);
}

void HBX_BLE::updateBTConnectionStatus(const std::string& status) { BLEDeviceStatusUpdate.Invoke(false, status); }

// The controller's handler must accept a text, but the subscribers of BLEReady take no argument,
// so it is dropped.
void HBX_BLE::completedBTInit(const std::string& empty) {
    (void)empty;
    BLEReady.Invoke(true);
}

void HBX_BLE::getBTStatus(bool on) { BLEBluetoothStatusUpdate.Invoke(false, on); }

#pragma once

#include <memory>
#include <vector>

#include "platform/android/EEGDelegateInterface.h"
#include "platform/android/HBXFunctionsCallBackInterface.h"
#include "platform/android/JavaObject.h"
#include "platform/android/MageneDelegateInterface.h"
#include "platform/android/VessaPayload.h"
#include "platform/android/connectionCallBackInterface.h"
#include "platform/android/scanCallBackInterface.h"

namespace platform {

// The maker's plugin object, the one instance that VessaPluginClass::instance()
// returns: Bluetooth LE work and EEG processing. Only the headband link calls it.
// Calls come from the main thread or the Android UI thread; the plugin answers
// through the callback objects of bluetoothInitialization, on threads of its own.
// The desktop implementation is the virtual headband (sim/); a phone build
// implements it over JNI. Method names are the plugin's own.
class VessaPlugin {
public:
    virtual ~VessaPlugin() = default;

    // The current Android activity (may be null).
    virtual void setContext(std::shared_ptr<JavaObject> activity) = 0;
    // Name of the scene object that carries the BLE facade.
    virtual void setGameObject(const JavaString& objectName) = 0;
    // Hands over the five callback objects, in this order; called on the Android UI
    // thread. The plugin keeps them and answers with initializedFinished.
    virtual void bluetoothInitialization(std::shared_ptr<HBXFunctionsCallBackInterface> functions,
                                         std::shared_ptr<scanCallBackInterface> scan,
                                         std::shared_ptr<connectionCallBackInterface> connection,
                                         std::shared_ptr<EEGDelegateInterface> eeg,
                                         std::shared_ptr<MageneDelegateInterface> magene) = 0;

    virtual void startStopScanning(bool start) = 0;
    virtual void startStopEEG(bool start) = 0;
    virtual void clearBLEDeviceList() = 0;
    // type: 0 headband, 1 Magene sensor.
    virtual void connectBT(const JavaString& address, int type) = 0;
    virtual void disconnectBT(const JavaString& address) = 0;
    // A command text for the headband ("COMMAND_DC_LEADOFF", ...).
    virtual void grabInputCommand(const JavaString& command) = 0;
    virtual bool isBluetoothPermissionGranted() = 0;
    // The phone's Bluetooth version text.
    virtual JavaString getBluetoothVersion() = 0;
    // The device ID (MCUID) of the headband at that address; may be null.
    virtual JavaString grabMCUID(const JavaString& address) = 0;
    // Recorded EEG samples fed to the plugin's processing.
    virtual void SetEEGData(const std::vector<int>& data) = 0;
    // Replaces the attention model (support vectors, alpha, bias).
    virtual void ChangeAttentionModel(const std::vector<double>& svData, const std::vector<double>& alphaData,
                                      const std::vector<double>& biasData) = 0;
    virtual void OTAUpload(const JavaString& url, int mode) = 0;
    virtual void FirmwareAutoUpdate(const JavaString& url, int mode) = 0;
    virtual void OTACheckCRC(int mode) = 0;
};

}  // namespace platform

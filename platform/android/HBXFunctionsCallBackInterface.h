#pragma once

#include "platform/android/VessaPayload.h"

namespace platform {

// The plugin's general callbacks (Java: MainActivity$HBXFunctionsCallBackInterface).
// Called on any of the plugin's threads.
class HBXFunctionsCallBackInterface {
public:
    virtual ~HBXFunctionsCallBackInterface() = default;

    // The plugin finished bluetoothInitialization and is ready for scanning.
    virtual void initializedFinished() = 0;
    // The phone's Bluetooth was switched on or off (also reported once at start).
    virtual void bluetoothStatusCallBack(bool on) = 0;
    virtual void errorLog(const JavaString& error) = 0;
};

}  // namespace platform

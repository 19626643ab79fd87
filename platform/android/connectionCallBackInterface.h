#pragma once

#include "platform/android/VessaPayload.h"

namespace platform {

// The plugin's connection callbacks (Java: MainActivity$connectionCallBackInterface).
// `type` is the connection type of connectBT: 0 headband, 1 Magene sensor.
// Called on any of the plugin's threads.
class connectionCallBackInterface {
public:
    virtual ~connectionCallBackInterface() = default;

    virtual void connectionSucceed(const JavaString& address, int type) = 0;
    virtual void connectionFail(const JavaString& address, const JavaString& error) = 0;
    virtual void connectionBroken(const JavaString& address, int type) = 0;
    virtual void errorLog(const JavaString& error) = 0;
};

}  // namespace platform

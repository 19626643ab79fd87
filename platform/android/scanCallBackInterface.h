#pragma once

#include "platform/android/VessaPayload.h"

namespace platform {

// The plugin's scan callbacks (Java: MainActivity$scanCallBackInterface).
// Called on any of the plugin's threads.
class scanCallBackInterface {
public:
    virtual ~scanCallBackInterface() = default;

    // An advertising device was seen: its identifier (address, optionally "_" and a
    // device tag) and its advertised name.
    virtual void deviceFoundCB(const JavaString& address, const JavaString& name) = 0;
    virtual void scanReset() = 0;
    virtual void errorLog(const JavaString& error) = 0;
};

}  // namespace platform

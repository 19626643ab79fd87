#pragma once

#include "platform/android/VessaPayload.h"

namespace platform {

// The plugin's Magene cycling-sensor callback (Java: MainActivity$MageneDelegateInterface).
// Called on any of the plugin's threads.
class MageneDelegateInterface {
public:
    virtual ~MageneDelegateInterface() = default;

    // Speed, distance, total distance and cadence as text, joined by ">".
    virtual void MAG_Data(const JavaString& data) = 0;
};

}  // namespace platform

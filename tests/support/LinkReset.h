#pragma once

// For the tests of folders that link the link library: the link's controllers live for the process, as on a
// phone, so each test starts it afresh.

#include "link/Android_BLE.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "link/LinkClock.h"

namespace testsupport {

// No controllers, no plugin handles, no clock, the link's constants as at start.
inline void ResetLink() {
    HBX_SDK_ANDROID::BLEController::resetInstance();
    HBX_SDK_ANDROID::EEGController::resetInstance();
    HBX_SDK_ANDROID::Android_BLE::reset();
    HBX_SDK_ANDROID::EEGConstants::reset();
    HBX_SDK_ANDROID::LinkClock::UseWallClock(nullptr);
}

}  // namespace testsupport

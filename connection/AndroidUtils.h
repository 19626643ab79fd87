#pragma once

// Small Android helpers of the connection screens: the API level, the current activity and single runtime
// permission checks (the QR scanner asks for the camera through them). Static; main thread only.

#include <memory>
#include <string_view>

#include "platform/android/JavaObject.h"

class AndroidUtils {
public:
    // Runtime permissions exist from Android 6 (API level 23) on; below it every permission is granted at install.
    static constexpr int RUNTIME_PERMISSIONS_MIN_SDK_LEVEL{23};
    static constexpr std::string_view PERMISSION_RECORD_AUDIO{"android.permission.RECORD_AUDIO"};
    static constexpr std::string_view PERMISSION_CAMERA{"android.permission.CAMERA"};
    static constexpr std::string_view PERMISSION_BLUETOOTH{"android.permission.BLUETOOTH"};

    static int GetSDKLevel();
    // The current Android activity, or null when no Java bridge is installed or it publishes none.
    static std::shared_ptr<platform::JavaObject> GetCurrentActivity();
    // Below API level 23 always true; from 23 on, whether the activity's checkSelfPermission grants it.
    static bool RuntimePermissionGranted(std::string_view permission);
};

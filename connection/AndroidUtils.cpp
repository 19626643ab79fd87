/*
 * Answers the connection screens' questions about Android by asking the platform services and the
 * Java bridge at each call, keeping no state of its own.
 */
#include "connection/AndroidUtils.h"

#include "platform/android/AndroidPermissions.h"
#include "platform/android/JavaBridge.h"
#include "platform/common/PlatformServices.h"

int AndroidUtils::GetSDKLevel() { return platform::PlatformServices::Api().SdkInt(); }

std::shared_ptr<platform::JavaObject> AndroidUtils::GetCurrentActivity() {
    if (std::shared_ptr<platform::JavaBridge> bridge = platform::JavaBridge::Current()) {
        return bridge->CurrentActivity();
    }
    return nullptr;
}

bool AndroidUtils::RuntimePermissionGranted(std::string_view permission) {
    // Returning here means the permission service is not asked at all on these older systems.
    if (GetSDKLevel() < RUNTIME_PERMISSIONS_MIN_SDK_LEVEL) {
        return true;
    }
    return platform::PlatformServices::Permissions().CheckSelfPermission(permission) ==
           platform::AndroidPermissions::PermissionGranted;
}

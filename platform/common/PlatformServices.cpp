/*
 * Keeps the one set of platform services that the static accessors read. The set starts out as the
 * headless one, and installing another replaces it as a whole after its gaps are filled, so the
 * accessors can dereference every field unchecked.
 */
#include "platform/common/PlatformServices.h"

#include <utility>

#include "platform/android/DesktopPermissions.h"
#include "platform/common/DeviceScreen.h"

namespace platform {

namespace {

PlatformServices& Installed() {
    static PlatformServices services{PlatformServices::Headless()};
    return services;
}

void FillMissing(PlatformServices& services) {
    // The gaps are filled from a newly made headless set, not from the set installed before.
    // Installing only a screen therefore also replaces the current lifecycle, permissions and the
    // rest with fresh defaults.
    const PlatformServices defaults{PlatformServices::Headless()};
    if (!services.screen) {
        services.screen = defaults.screen;
    }
    if (!services.sleepTimeout) {
        services.sleepTimeout = defaults.sleepTimeout;
    }
    if (!services.lifecycle) {
        services.lifecycle = defaults.lifecycle;
    }
    if (!services.urlOpener) {
        services.urlOpener = defaults.urlOpener;
    }
    if (!services.apiLevel) {
        services.apiLevel = defaults.apiLevel;
    }
    if (!services.permissions) {
        services.permissions = defaults.permissions;
    }
}

}  // namespace

PlatformServices PlatformServices::Headless() {
    PlatformServices s;
    s.screen = std::make_shared<DeviceScreen>(DeviceProfile::Tablet());
    s.sleepTimeout = std::make_shared<StoredSleepTimeout>();
    s.lifecycle = std::make_shared<HostLifecycle>();
    s.urlOpener = std::make_shared<RecordingUrlOpener>();
    s.apiLevel = std::make_shared<ApiLevelSetting>();
    s.permissions = std::make_shared<DesktopPermissions>(PermissionMode::Ask);
    return s;
}

const PlatformServices& PlatformServices::Current() { return Installed(); }

void PlatformServices::Install(PlatformServices services) {
    FillMissing(services);
    Installed() = std::move(services);
}

// The copy of the current set is taken before Install overwrites it, and its shared pointers keep
// the old services alive meanwhile. Nested scopes must end in reverse order, or an outer set comes
// back too early.
ScopedPlatformServices::ScopedPlatformServices(PlatformServices services) : previous_{PlatformServices::Current()} {
    PlatformServices::Install(std::move(services));
}

ScopedPlatformServices::~ScopedPlatformServices() { PlatformServices::Install(std::move(previous_)); }

}  // namespace platform

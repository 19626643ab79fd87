#pragma once

#include <memory>

#include "platform/android/AndroidPermissions.h"
#include "platform/android/ApiLevel.h"
#include "platform/common/AppLifecycle.h"
#include "platform/common/ScreenMetrics.h"
#include "platform/common/SleepTimeout.h"
#include "platform/common/UrlOpener.h"

namespace platform {

// The device services the running host provides, reached by the screens the
// way they reach the engine's facades. The host installs its set before the
// first scene loads; tests install theirs with ScopedPlatformServices. When
// nothing is installed, a headless set stands in (a tablet screen, recorded
// addresses, every permission asked for and left unanswered). Main thread only.
struct PlatformServices {
    std::shared_ptr<ScreenMetrics> screen;
    std::shared_ptr<SleepTimeout> sleepTimeout;
    std::shared_ptr<AppLifecycle> lifecycle;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<ApiLevel> apiLevel;
    std::shared_ptr<AndroidPermissions> permissions;

    // A complete headless set; the fields a caller sets afterwards replace it.
    static PlatformServices Headless();

    static const PlatformServices& Current();
    // Installs a set; empty fields are filled from the headless set.
    static void Install(PlatformServices services);

    static ScreenMetrics& Screen() { return *Current().screen; }
    static SleepTimeout& Sleep() { return *Current().sleepTimeout; }
    static AppLifecycle& Lifecycle() { return *Current().lifecycle; }
    static UrlOpener& Urls() { return *Current().urlOpener; }
    static ApiLevel& Api() { return *Current().apiLevel; }
    static AndroidPermissions& Permissions() { return *Current().permissions; }
};

// Installs a set for its lifetime and puts the previous one back.
class ScopedPlatformServices {
public:
    explicit ScopedPlatformServices(PlatformServices services);
    ~ScopedPlatformServices();
    ScopedPlatformServices(const ScopedPlatformServices&) = delete;
    ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

private:
    PlatformServices previous_;
};

}  // namespace platform

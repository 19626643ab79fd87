#pragma once

#include <memory>
#include <string_view>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaResult.h"
#include "platform/android/VessaPayload.h"
#include "platform/android/VessaPlugin.h"

namespace platform {

// The maker's plugin class as JavaBridge::FindClass returns it for kClassName: the
// class's static operations. The link casts the found JavaClass to this type; on
// the desktop the virtual headband registers a factory for it in the
// DesktopJavaBridge. Static operations may be called from any thread.
class VessaPluginClass : public JavaClass {
public:
    static constexpr std::string_view kClassName{"com.talvik.HBXVessaAndroidPlugin.MainActivity"};

    std::string_view name() const override { return kClassName; }

    // The plugin object; the same one on every call. Success with an empty pointer
    // means the plugin answered null.
    virtual JavaResult<std::shared_ptr<VessaPlugin>> instance() = 0;
    virtual JavaString getPluginVersion() = 0;
    // The environment readings as one comma-separated line (bandID is 0).
    virtual JavaString GetEnvironmentData(int bandID) = 0;
    // The same line written into `text`, which a caller that asks every second keeps, so that a plugin class
    // able to write it in place answers without allocating; the default asks GetEnvironmentData.
    virtual void ReadEnvironmentData(int bandID, JavaString& text) { text = GetEnvironmentData(bandID); }
    // The gamma and mains thresholds as text, joined by ",".
    virtual void SetEnvironmentThreshold(const JavaString& thresholds) = 0;
};

}  // namespace platform

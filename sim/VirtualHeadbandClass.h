#pragma once

#include <memory>

#include "platform/android/VessaPluginClass.h"

namespace sim {

class VirtualHeadband;

// The plugin class of the virtual headband, the class that the desktop Java
// bridge returns for the maker's plugin class name. Holds its headband weakly;
// once the headband is gone, instance() answers null. Any thread.
class VirtualHeadbandClass final : public platform::VessaPluginClass {
public:
    explicit VirtualHeadbandClass(std::weak_ptr<VirtualHeadband> headband);

    platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> instance() override;
    platform::JavaString getPluginVersion() override;
    platform::JavaString GetEnvironmentData(int bandID) override;
    void SetEnvironmentThreshold(const platform::JavaString& thresholds) override;

private:
    std::weak_ptr<VirtualHeadband> headband_;
};

}  // namespace sim

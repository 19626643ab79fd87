#pragma once

#include <memory>

#include "platform/android/VessaPluginClass.h"

namespace sim {

class WorldAccess;

// The plugin class of the virtual headband, the class that the desktop Java
// bridge returns for the maker's plugin class name. Once the headband is gone,
// instance() answers null. Any thread.
class VirtualHeadbandClass final : public platform::VessaPluginClass {
public:
    explicit VirtualHeadbandClass(std::shared_ptr<WorldAccess> access);

    platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> instance() override;
    platform::JavaString getPluginVersion() override;
    platform::JavaString GetEnvironmentData(int bandID) override;
    void ReadEnvironmentData(int bandID, platform::JavaString& text) override;
    void SetEnvironmentThreshold(const platform::JavaString& thresholds) override;

private:
    std::shared_ptr<WorldAccess> access_;
};

}  // namespace sim

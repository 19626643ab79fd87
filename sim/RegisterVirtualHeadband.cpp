/*
 * Registers a factory that makes a new plugin class object on each call; it captures the
 * headband's shared access, not the headband, so it does not own it.
 */
#include "sim/RegisterVirtualHeadband.h"

#include "platform/android/VessaPluginClass.h"
#include "sim/VirtualHeadbandClass.h"
#include "sim/WorldAccess.h"

namespace sim {

void RegisterVirtualHeadband(platform::DesktopJavaBridge& bridge, const std::shared_ptr<VirtualHeadband>& headband) {
    std::shared_ptr<WorldAccess> access{headband->access()};
    bridge.RegisterClass(
        std::string{platform::VessaPluginClass::kClassName},
        [access]() -> std::shared_ptr<platform::JavaClass> { return std::make_shared<VirtualHeadbandClass>(access); });
}

}  // namespace sim

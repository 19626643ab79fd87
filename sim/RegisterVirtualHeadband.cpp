#include "sim/RegisterVirtualHeadband.h"

#include "platform/android/VessaPluginClass.h"
#include "sim/VirtualHeadbandClass.h"

namespace sim {

void RegisterVirtualHeadband(platform::DesktopJavaBridge& bridge, const std::shared_ptr<VirtualHeadband>& headband) {
    std::weak_ptr<VirtualHeadband> weak{headband};
    bridge.RegisterClass(std::string{platform::VessaPluginClass::kClassName},
                         [weak]() -> std::shared_ptr<platform::JavaClass> {
                             return std::make_shared<VirtualHeadbandClass>(weak);
                         });
}

}  // namespace sim

#pragma once

#include <memory>

#include "platform/android/DesktopJavaBridge.h"
#include "sim/VirtualHeadband.h"

namespace sim {

// Registers the virtual headband's plugin class in the desktop Java bridge under
// the maker's plugin class name, so that the link finds it as it would find the
// plugin on a phone. The bridge does not keep the headband alive: whoever
// created it keeps it for as long as the app runs.
void RegisterVirtualHeadband(platform::DesktopJavaBridge& bridge, const std::shared_ptr<VirtualHeadband>& headband);

}  // namespace sim

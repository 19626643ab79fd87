#include "sim/VirtualHeadbandClass.h"

#include "sim/VirtualHeadband.h"

namespace sim {

VirtualHeadbandClass::VirtualHeadbandClass(std::weak_ptr<VirtualHeadband> headband)
    : headband_{std::move(headband)} {}

platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> VirtualHeadbandClass::instance() {
    auto headband{headband_.lock()};
    return headband ? headband->plugin() : std::shared_ptr<platform::VessaPlugin>{};
}

platform::JavaString VirtualHeadbandClass::getPluginVersion() {
    return std::string{VirtualHeadband::kPluginVersion};
}

platform::JavaString VirtualHeadbandClass::GetEnvironmentData(int /*bandID*/) {
    // One headband is served at a time; its line is the answer for band 0.
    auto headband{headband_.lock()};
    return headband ? headband->snapshot().environment : std::string{};
}

void VirtualHeadbandClass::SetEnvironmentThreshold(const platform::JavaString& thresholds) {
    if (auto headband{headband_.lock()}) {
        headband->Post([text = thresholds.value_or(std::string{})](VirtualWorld& world) {
            world.SetEnvironmentThreshold(text);
        });
    }
}

}  // namespace sim

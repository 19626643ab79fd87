#include "sim/VirtualHeadbandClass.h"

#include "sim/VirtualHeadband.h"
#include "sim/WorldAccess.h"

namespace sim {

VirtualHeadbandClass::VirtualHeadbandClass(std::shared_ptr<WorldAccess> access) : access_{std::move(access)} {}

platform::JavaResult<std::shared_ptr<platform::VessaPlugin>> VirtualHeadbandClass::instance() {
    return access_->Plugin();
}

platform::JavaString VirtualHeadbandClass::getPluginVersion() { return std::string{VirtualHeadband::kPluginVersion}; }

platform::JavaString VirtualHeadbandClass::GetEnvironmentData(int /*bandID*/) {
    // One headband is served at a time; its line is the answer for band 0.
    return access_->ReadSnapshot(platform::JavaString{std::string{}},
                                 [](const VirtualWorld::Snapshot& s) { return platform::JavaString{s.environment}; });
}

void VirtualHeadbandClass::ReadEnvironmentData(int /*bandID*/, platform::JavaString& text) {
    // Asked every second while a band is connected: the line is assigned into the caller's storage.
    if (!text) {
        text.emplace();
    }
    if (!access_->ReadSnapshot(false, [&text](const VirtualWorld::Snapshot& s) {
            text->assign(s.environment);
            return true;
        })) {
        text->clear();
    }
}

void VirtualHeadbandClass::SetEnvironmentThreshold(const platform::JavaString& thresholds) {
    {
        access_->Post(
            [text = thresholds.value_or(std::string{})](VirtualWorld& world) { world.SetEnvironmentThreshold(text); });
    }
}

}  // namespace sim

/*
 * Marks and queries are both cut at the first underscore before they meet in the set, so a bare
 * address and its tagged identifier match the same entry.
 */
#include "manager/ReplayedBands.h"

#include "manager/HBX_Manager.h"

namespace {

ReplayedBands* current{nullptr};

// Without an underscore find returns npos and substr keeps the whole text; "AB_X" gives "AB".
std::string_view BareAddress(std::string_view text) { return text.substr(0, text.find('_')); }

}  // namespace

ReplayedBands* ReplayedBands::Current() { return current; }

void ReplayedBands::SetCurrent(ReplayedBands* bands) { current = bands; }

void ReplayedBands::Mark(const std::string& address) { addresses_.emplace(BareAddress(address)); }

bool ReplayedBands::IsReplay(std::string_view addressOrIdentifier) const {
    return !addressOrIdentifier.empty() && addresses_.find(BareAddress(addressOrIdentifier)) != addresses_.end();
}

bool ReplayedBands::IsConnectedReplay() {
    const HBX_Manager* manager{HBX_Manager::instance()};
    return current != nullptr && manager != nullptr && current->IsReplay(manager->GetConnectedKVAddress());
}

/*
 * Keeps the delta-band choice in the player preferences by listening to its own event. Awake
 * publishes the instance, Start subscribes StorePreference, and OnDestroy undoes both, so an event
 * raised before Start is not stored by it.
 */
#include "display/DisplayEvents.h"

#include "engine/core/PersistentSingleton.h"
#include "engine/core/PlayerPrefs.h"

namespace {
using Instance = engine::Singleton<DisplayEvents>;
}  // namespace

DisplayEvents* DisplayEvents::instance() { return Instance::instance(); }

void DisplayEvents::Awake() { Instance::Set(this); }

// The listener is this component's own and goes with it.
void DisplayEvents::Start() { OnToggleDeltaFrequency += engine::Bind(this, &DisplayEvents::StorePreference); }

void DisplayEvents::OnDestroy() {
    OnToggleDeltaFrequency -= engine::Bind(this, &DisplayEvents::StorePreference);
    Instance::Release(this);
}

bool DisplayEvents::GetPref_DeltaFrequency(bool hasDefaultValue, int defaultValue) {
    const int stored{hasDefaultValue ? engine::PlayerPrefs::GetInt(kDeltaFrequencyKey, defaultValue)
                                     : engine::PlayerPrefs::GetInt(kDeltaFrequencyKey)};
    // Only 1 means on: a stored 0, 2 or -1 reads as false.
    return stored == 1;
}

void DisplayEvents::SetPref_DeltaFrequency(bool status) {
    engine::PlayerPrefs::SetInt(kDeltaFrequencyKey, status ? 1 : 0);
}

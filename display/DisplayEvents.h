#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

// The delta-band switch of the dashboard: its event tells the band panel, the statistics panel and whoever else
// shows the delta band to show or hide it, and every change is stored under "deltaFrequency". Stores itself in
// `instance` on creation; main thread only.
class DisplayEvents final : public engine::Behaviour {
public:
    static constexpr std::string_view kDeltaFrequencyKey{"deltaFrequency"};

    static DisplayEvents* instance();

    // Raised with true to show the delta band.
    engine::Event<bool> OnToggleDeltaFrequency;

    // The stored value is 1; without a default the store's own default (0) is used.
    static bool GetPref_DeltaFrequency(bool hasDefaultValue, int defaultValue);
    static void SetPref_DeltaFrequency(bool status);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StorePreference(bool status) { SetPref_DeltaFrequency(status); }
};

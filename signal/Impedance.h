#pragma once

// Switches the headband between impedance measurement (AC lead-off) and contact detection (DC lead-off) on request
// of the raw EEG panel, and keeps one display text per electrode with its impedance in kilohms ("-" while the
// measurement is off). A broken or failed connection switches the measurement off. Stores itself in `instance`;
// main thread only.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/WeakRef.h"
#include "manager/HBX_Manager.h"

// The event with the new state of every switch.
class OnToggleImpedanceEVent : public engine::Event<bool> {};

class Impedance final : public engine::Behaviour {
public:
    static constexpr int kChannels{4};
    static constexpr std::string_view kKilohmsUnit{" k\u03A9"};

    static Impedance* instance();

    bool isActive{false};
    std::array<std::string, kChannels> channels{"-", "-", "-", "-"};
    OnToggleImpedanceEVent onToggleImpedanceEVent;

    void ToggleImpedance(bool status);
    const std::array<std::string, kChannels>& GetChannelsInfo() const { return channels; }
    // "-" for an index outside the channels.
    std::string GetChannelInfo(int index) const;
    // Ohms as kilohms with one decimal: 12345 gives "12.3".
    static std::string FormatOhms(float value);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SwitchOff() { ToggleImpedance(false); }

    engine::WeakRef<HBX_Manager> manager_;
    engine::EventToken brokenToken_{};
    engine::EventToken failedToken_{};
};

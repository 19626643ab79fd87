/*
 * ToggleImpedance flips the mode, tells listeners and sends the matching command, and Update
 * rewrites the channel texts each frame from isActive and the manager's readings. Start hooks
 * SwitchOff to the manager's two connection events, and OnDestroy undoes that through the stored
 * tokens.
 */
#include "signal/Impedance.h"

#include <cstddef>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "manager/HBX_Manager.h"
#include "runtime/Format.h"
#include "runtime/NumberFormat.h"

namespace {
using Instance = engine::Singleton<Impedance>;
}  // namespace

Impedance* Impedance::instance() { return Instance::instance(); }

void Impedance::Awake() { Instance::Set(this); }

void Impedance::Start() {
    manager_ = HBX_Manager::instance();
    if (HBX_Manager* manager = manager_.get()) {
        brokenToken_ = manager->connectionBrokenCallback.Add([this] { SwitchOff(); });
        failedToken_ = manager->connectionFailedCallback.Add([this] { SwitchOff(); });
    }
}

// The listeners capture `this`; they go before the component does.
void Impedance::OnDestroy() {
    if (HBX_Manager* manager = manager_.get()) {
        manager->connectionBrokenCallback.Remove(brokenToken_);
        manager->connectionFailedCallback.Remove(failedToken_);
    }
    Instance::Release(this);
}

void Impedance::Update() {
    if (!isActive) {
        channels.fill("-");
        return;
    }
    std::vector<float> ohms;
    if (const HBX_Manager* manager = manager_.get()) {
        ohms = manager->GetEEGImpedance();
    }
    for (std::size_t i{0}; i < channels.size(); ++i) {
        // Electrodes beyond the end of the readings show a dash: with two readings, channels 2 and
        // 3 do.
        channels[i] = i < ohms.size() ? FormatOhms(ohms[i]) + std::string{kKilohmsUnit} : std::string{"-"};
    }
}

std::string Impedance::GetChannelInfo(int index) const {
    if (index < 0 || index >= kChannels) {
        return "-";
    }
    return channels[static_cast<std::size_t>(index)];
}

std::string Impedance::FormatOhms(float value) { return runtime::ToString(value / 1000.0F, "#0.0"); }

void Impedance::ToggleImpedance(bool status) {
    // Lets SwitchOff be called while already off without raising an event or sending a command.
    if (isActive == status) {
        return;
    }
    engine::Log::Error(runtime::Format("Toggle Impedance: {0}", status));
    // Set before the event, so that a listener reading isActive sees the new state.
    isActive = status;
    onToggleImpedanceEVent.Invoke(status);
    // Falls back to a fresh lookup when Start has not run yet or found no manager.
    if (HBX_Manager* manager = manager_ ? manager_.get() : HBX_Manager::instance()) {
        manager->sendCommand(status ? "COMMAND_AC_LEADOFF" : "COMMAND_DC_LEADOFF");
    }
}

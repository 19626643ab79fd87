/*
 * Loads a scenario into the world and applies later changes to its bands. LoadScenario replaces
 * the bands and posts one task per timeline event; ApplyEvent runs each and passes its changes to
 * the same setters that other callers use. A setter finds the band by address, changes its
 * settings in place and warns when there is none. Leaving range and dropping also end the
 * connection, through Break.
 */
#include <algorithm>

#include "engine/core/Log.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "sim/RawEegRecording.h"
#include "sim/VirtualWorld.h"

// The virtual world's scenario handling and the changes that the timeline and
// the automation driver make; the radio and data side is in VirtualWorld.cpp.

namespace sim {

namespace {

void Info(const std::string& text) { engine::Log::Info("Virtual headband: " + text); }

void Warn(const std::string& text) { engine::Log::Warning("Virtual headband: " + text); }

}  // namespace

void VirtualWorld::LoadScenario(Scenario scenario) {
    // Connections are ended first, while the old bands still exist; clear() below destroys them.
    for (const auto& band : bands_) {
        Break(*band, "the scenario changed");
    }
    // Timeline events still queued from the previous scenario compare their generation with this
    // one and return. Without the step, an old event would act on a new device with the same
    // address.
    ++generation_;
    scenario_ = std::move(scenario);
    recordedSamples_.SetMainsHz(scenario_.mainsHz);
    bands_.clear();
    for (const DeviceScenario& device : scenario_.devices) {
        auto band{std::make_unique<VirtualBand>(device, scenario_.mainsHz)};
        // The attention model belongs to the world, not to a band, so one that is already set has
        // to be handed to each new band.
        if (model_) {
            band->SetModel(*model_);
        }
        if (!device.replayFile.empty()) {
            auto recording{RawEegRecording::Load(device.replayFile)};
            if (recording) {
                band->UseReplay(std::move(*recording));
            } else {
                Warn("replay of " + device.address + ": " + recording.error() + "; the signal model plays instead");
            }
        }
        bands_.push_back(std::move(band));
    }
    // The time is read once, so events keep their spacing however long the loop takes: events at 5
    // and 8 seconds are posted for start + 5 and start + 8.
    const double start{thread_.Now()};
    const std::uint64_t generation{generation_};
    for (const TimelineEvent& event : scenario_.timeline) {
        thread_.PostAt(start + event.atSeconds, [this, generation, event] { ApplyEvent(generation, event); });
    }
    Publish();
    Info("scenario \"" + scenario_.name + "\" from " + scenario_.file + " with " + std::to_string(bands_.size()) +
         " devices");
}

void VirtualWorld::ApplyEvent(std::uint64_t generation, const TimelineEvent& event) {
    if (generation != generation_) {
        return;
    }
    if (event.bluetooth) {
        auto standIn{std::dynamic_pointer_cast<platform::BluetoothAdapterStandIn>(adapter_)};
        if (standIn) {
            standIn->SetEnabled(*event.bluetooth);
        } else {
            Warn("the scenario switches Bluetooth, but the phone's adapter is not the desktop stand-in");
        }
    }
    // The Bluetooth switch stands before this check because an event for the phone names no
    // device.
    if (event.device.empty()) {
        return;
    }
    if (event.inRange) {
        SetInRange(event.device, *event.inRange);
    }
    if (event.contact) {
        SetContact(event.device, *event.contact);
    }
    if (event.impedanceOhms) {
        SetImpedance(event.device, *event.impedanceOhms);
    }
    if (event.upsideDown) {
        SetUpsideDown(event.device, *event.upsideDown);
    }
    if (event.mind) {
        SetMind(event.device, *event.mind);
    }
    if (event.drop) {
        Drop(event.device);
    }
}

void VirtualWorld::SetInRange(const std::string& address, bool inRange) {
    VirtualBand* band{Find(address)};
    if (band == nullptr) {
        Warn("no device " + address + " in the scenario");
        return;
    }
    // The flag is set before Break, so whatever the break sets off already finds the band out of
    // range. Coming back into range changes the flag alone and connects nothing here.
    band->settings().inRange = inRange;
    if (!inRange) {
        Break(*band, "out of range");
    }
}

void VirtualWorld::SetContact(const std::string& address, const std::array<bool, kChannelCount>& contact) {
    if (VirtualBand * band{Find(address)}) {
        band->settings().contact = contact;
    } else {
        Warn("no device " + address + " in the scenario");
    }
}

void VirtualWorld::SetImpedance(const std::string& address, const std::array<double, kChannelCount>& ohms) {
    if (VirtualBand * band{Find(address)}) {
        band->settings().impedanceOhms = ohms;
    } else {
        Warn("no device " + address + " in the scenario");
    }
}

void VirtualWorld::Drop(const std::string& address) {
    if (VirtualBand * band{Find(address)}) {
        Break(*band, "dropped");
    } else {
        Warn("no device " + address + " in the scenario");
    }
}

void VirtualWorld::SetUpsideDown(const std::string& address, bool upsideDown) {
    if (VirtualBand * band{Find(address)}) {
        band->settings().upsideDown = upsideDown;
    } else {
        Warn("no device " + address + " in the scenario");
    }
}

void VirtualWorld::SetMind(const std::string& address, const MindState& mind) {
    if (VirtualBand * band{Find(address)}) {
        band->settings().mind = mind;
    } else {
        Warn("no device " + address + " in the scenario");
    }
}

}  // namespace sim

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/signal/EegSignalModel.h"

namespace sim {

enum class DeviceKind { Headband, Magene };

// One device of a scenario: a headband of either generation or a Magene cycling
// sensor, with everything the virtual radio needs to play it. Plain data; the
// format of the JSON files is in docs/virtual-headband.md.
struct DeviceScenario {
    DeviceKind kind{DeviceKind::Headband};
    std::string address;  // the Bluetooth address, "C4:64:E3:00:10:01"
    std::string tag;      // the device tag after the "_" of the identifier
    int generation{2};    // headbands only: 1 or 2
    std::string name;     // the advertised name
    std::string version;  // the version text sent after connecting
    std::string firmware;
    std::string mcuid;  // first generation: the device ID grabMCUID answers
    int batteryPercent{85};
    bool inRange{true};
    double connectLatencySeconds{1.5};
    std::optional<std::string> connectFailure{};  // every connection fails with this reason
    std::optional<double> lossAfterSeconds{};     // the connection breaks after this long
    bool goodLink{true};
    std::array<bool, kChannelCount> contact{true, true, true, true};
    std::array<double, kChannelCount> impedanceOhms{6000.0, 5000.0, 5500.0, 7000.0};
    bool railWithoutContact{true};
    bool upsideDown{false};
    MindState mind{};
    bool ppgContact{true};
    int heartRate{68};
    int spo2{98};
    double speedKmh{24.0};
    double cadenceRpm{82.0};
    std::string replayFile{};  // a raw EEG recording to play instead of the model
    std::uint32_t seed{1};
    std::string updateFirmware{};  // the firmware version after an update
    bool updateFails{false};

    // The identifier the radio reports: address, "_" and the tag.
    std::string Identifier() const { return address + "_" + tag; }
    // Writes the identifier over `out`, reusing its storage.
    void WriteIdentifier(std::string& out) const {
        out.assign(address);
        out += '_';
        out += tag;
    }
    // True when `text` names this device: its identifier or its bare address.
    // Compared piece by piece, so that looking a device up allocates nothing.
    bool Matches(std::string_view text) const {
        if (text == address) {
            return true;
        }
        return text.size() == address.size() + 1 + tag.size() && text.starts_with(address) &&
               text[address.size()] == '_' && text.ends_with(tag);
    }
};

// A change at a moment of the scenario, for one device or for the phone.
struct TimelineEvent {
    double atSeconds{0.0};
    std::string device{};  // an address or identifier; empty for the phone
    std::optional<bool> inRange{};
    std::optional<std::array<bool, kChannelCount>> contact{};
    std::optional<std::array<double, kChannelCount>> impedanceOhms{};
    std::optional<bool> upsideDown{};
    std::optional<MindState> mind{};
    bool drop{false};
    std::optional<bool> bluetooth{};
};

// What the virtual radio plays: the phone, the devices in the world and what
// happens to them over time (seconds from the moment the scenario is loaded).
struct Scenario {
    std::string name{"default"};
    std::string file{};  // where it came from, for log lines
    std::string phoneBluetoothVersion{"5.0"};
    bool bluetoothPermission{true};
    double mainsHz{50.0};
    double advertiseIntervalSeconds{1.0};
    std::vector<DeviceScenario> devices{};
    std::vector<TimelineEvent> timeline{};

    const DeviceScenario* Find(std::string_view addressOrIdentifier) const;

    // The scenario of assets/scenarios/default.json, for when no file can be read:
    // one headband of each generation and a Magene sensor.
    static Scenario BuiltInDefault();
};

// Fills the fields a device may leave out from its kind and generation.
void ApplyDeviceDefaults(DeviceScenario& device);

}  // namespace sim

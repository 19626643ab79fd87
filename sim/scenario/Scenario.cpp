/*
 * Finds devices in a scenario, fills the fields a device leaves empty, and builds the default
 * scenario in code. ApplyDeviceDefaults writes to empty fields alone, so values already given
 * stay. It has to run after the kind, generation, address and tag are set, because the other
 * defaults are derived from them.
 */
#include "sim/scenario/Scenario.h"

namespace sim {

// The pointer leads into devices, so it is no longer valid once that vector grows or is replaced.
const DeviceScenario* Scenario::Find(std::string_view addressOrIdentifier) const {
    for (const DeviceScenario& device : devices) {
        if (device.Matches(addressOrIdentifier)) {
            return &device;
        }
    }
    return nullptr;
}

void ApplyDeviceDefaults(DeviceScenario& device) {
    if (device.kind == DeviceKind::Magene) {
        if (device.tag.empty()) {
            device.tag = "MAGENE";
        }
        if (device.name.empty()) {
            device.name = "MAGENE S3+";
        }
        if (device.version.empty()) {
            device.version = "MAGENE_S3";
        }
        if (device.firmware.empty()) {
            device.firmware = "MG 3.1.0";
        }
        return;
    }
    if (device.tag.empty()) {
        device.tag = "TALVIK";
    }
    const bool second{device.generation == 2};
    // A second-generation band is told apart by the "2" in its name and version,
    // a first-generation one by the "1" (and no "2") in them.
    if (device.name.empty()) {
        device.name = second ? "Kelvara2" : "Kelvara1";
    }
    if (device.version.empty()) {
        device.version = second ? "KELVARA_V2.0" : "KELVARA_V1.0";
    }
    if (device.firmware.empty()) {
        device.firmware = second ? "FW 2.0.6" : "FW 1.4.3";
    }
    if (device.mcuid.empty()) {
        // Needs the tag filled above: the address C4:64:E3:5A:10:02 gives the ID
        // "C4:64:E3:5A:10:02_TALVIK".
        if (second) {
            device.mcuid = device.Identifier();
        } else {
            // The controller's ID: the address's hexadecimal digits and a fixed suffix.
            for (const char ch : device.address) {
                // C4:64:E3:4B:01:01 gives C464E34B0101, and with the suffix C464E34B01010A1F, 16
                // digits.
                if (ch != ':') {
                    device.mcuid += ch;
                }
            }
            device.mcuid += "0A1F";
        }
    }
}

Scenario Scenario::BuiltInDefault() {
    Scenario scenario;
    scenario.name = "default";
    scenario.file = "(built in)";

    DeviceScenario second;
    second.address = "C4:64:E3:5A:10:02";
    second.generation = 2;
    second.seed = 2;
    second.connectLatencySeconds = 1.5;
    second.batteryPercent = 86;
    ApplyDeviceDefaults(second);

    DeviceScenario first;
    first.address = "C4:64:E3:4B:01:01";
    first.generation = 1;
    first.seed = 1;
    first.connectLatencySeconds = 2.0;
    first.batteryPercent = 64;
    ApplyDeviceDefaults(first);

    DeviceScenario magene;
    magene.kind = DeviceKind::Magene;
    magene.address = "E8:F1:3C:77:05:AB";
    magene.connectLatencySeconds = 1.0;
    magene.batteryPercent = 90;
    ApplyDeviceDefaults(magene);

    scenario.devices = {second, first, magene};
    return scenario;
}

}  // namespace sim

// Feeds arbitrary text as a scenario file of the virtual headband. Nothing may escape the parser: a text either
// gives a scenario or a reason that names the file and a line. A scenario's devices must be found by their own
// addresses and identifiers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sim/scenario/ScenarioParser.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string label{"scenario.json"};
    auto scenario = sim::ScenarioParser::Parse(fuzzsupport::AsText(data, size), label);
    if (!scenario) {
        Require(scenario.error().rfind(label + ":", 0) == 0);
        return 0;
    }
    for (const sim::DeviceScenario& device : scenario->devices) {
        Require(scenario->Find(device.address) == &device);
        Require(scenario->Find(device.Identifier()) == &device);
    }
    for (const sim::TimelineEvent& event : scenario->timeline) {
        Require(event.device.empty() || scenario->Find(event.device) != nullptr);
    }
    return 0;
}

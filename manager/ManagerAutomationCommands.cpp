/*
 * Registers the automation driver's commands for the headband manager and for the virtual
 * headband. The handlers read their fields from the JSON command through small helpers that yield
 * nothing for a missing or mistyped field, check them, call the manager or a sim control, and
 * answer with a result or with an error that starts with the command's name. The manager is looked
 * up each time a command runs, while the sim commands share one constant set of callables, in
 * which an empty callable means that this app has no such control.
 */
#include "manager/ManagerAutomationCommands.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "engine/automation/CommandStep.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_Manager.h"
#include "manager/ReplayedBands.h"

namespace {

using engine::CommandStep;
using nlohmann::json;
using Controls = ManagerAutomationCommands::SimControls;

// Absent and wrongly typed fields look the same to the caller. An empty string does count as a
// value, so handlers that need text test for empty themselves.
std::optional<std::string> StringField(const json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::optional<bool> BoolField(const json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end() || !it->is_boolean()) {
        return std::nullopt;
    }
    return it->get<bool>();
}

// Integers pass as well as fractions, so 1 and 1.0 in a command mean the same. Ranges are left to
// the callers.
std::optional<double> NumberField(const json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end() || !it->is_number()) {
        return std::nullopt;
    }
    return it->get<double>();
}

// An array of exactly four elements that all pass `isKind`.
template <class T, class IsKind>
std::optional<std::array<T, 4>> FourField(const json& command, const char* name, IsKind isKind) {
    const auto it = command.find(name);
    if (it == command.end() || !it->is_array() || it->size() != 4) {
        return std::nullopt;
    }
    std::array<T, 4> values{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The kind is tested before get, which throws on a type that does not convert. One bad
        // element rejects the whole array, so a caller never sees a partly filled one.
        if (!isKind((*it)[i])) {
            return std::nullopt;
        }
        values[i] = (*it)[i].template get<T>();
    }
    return values;
}

// Builds the whole answer of the "headband" command from the manager's getters, one call after
// another, so values that change meanwhile may come from slightly different moments.
json HeadbandState(HBX_Manager& manager) {
    json scanned = json::array();
    for (const auto& entry : manager.GetScannedKelvaraList()) {
        // The "name" in the answer is filled from the entry's version field.
        scanned.push_back({{"address", entry.address}, {"name", entry.version}});
    }
    json channels = json::array();
    for (int i = 0; i < HBX_Manager::kChannels; ++i) {
        channels.push_back(manager.GetChannelStatus(i));
    }
    json accelerometer = json::array();
    for (int i = 0; i < 9; ++i) {
        accelerometer.push_back(manager.GetAccel(i));
    }
    const LinkQuality::Reading link{manager.GetLinkQuality().Read()};
    const json linkQuality{
        {"receiving", link.receiving},
        {"blocksPerSecond", link.blocksPerSecond},
        {"expectedPerSecond", link.expectedPerSecond},
        {"receivedPercent", link.receivedPercent},
        {"missingLastMinute", link.missingLastMinute},
        {"missingTotal", link.missingTotal},
        {"delayMedianMs", link.delayMedianMs},
        {"delayP99Ms", link.delayP99Ms},
    };
    // The BLE object may be absent while the manager exists; the link status is then an empty
    // string and the rest of the answer still stands.
    HBX_BLE* ble{HBX_BLE::instance()};
    return json{
        {"connectionState", manager.GetConnectionState()},
        {"linkStatus", ble != nullptr ? ble->getDeviceConnectionStatus() : std::string{}},
        {"initCompleted", manager.IsInitCompleted()},
        {"bluetooth", manager.IsBluetoothEnabled()},
        {"scanning", manager.IsScanning()},
        {"scanned", std::move(scanned)},
        {"connecting", manager.GetConnectingKVAddress()},
        {"connected", manager.GetConnectedKVAddress()},
        {"mcuid", manager.GetConnectedKVMCUID()},
        {"version", manager.GetConnectedKVVersion()},
        {"battery", manager.GetConnectedKVBattery()},
        {"eegStream", manager.GetReceiveEEGState()},
        {"ppgStream", manager.GetReceivePPGState()},
        {"attention", manager.GetAttention()},
        {"relaxation", manager.GetRelaxation()},
        {"mentalWorkload", manager.GetMentalWL()},
        {"channelStatus", std::move(channels)},
        {"impedance", manager.GetEEGImpedance()},
        {"spo2", manager.GetSPO2()},
        {"heartRate", manager.GetHeartRate()},
        {"accelerometer", std::move(accelerometer)},
        {"replay", ReplayedBands::IsConnectedReplay()},
        {"linkQuality", linkQuality},
    };
}

CommandStep NoManager(const std::string& name) {
    return CommandStep::Error(name + ": the headband manager is not running");
}

// Runs a sim control that names a device; the shared error texts.
CommandStep DeviceControl(const std::string& name, bool available, const std::optional<std::string>& address,
                          const std::function<bool(const std::string&)>& apply) {
    // The order of these checks matters to the callers: apply runs only when the control exists
    // and an address was given. It also runs before this function returns, so the callers' lambdas
    // can capture their local variables by reference. A false from apply is reported as an unknown
    // device.
    if (!available) {
        return CommandStep::Error(name + ": no virtual headband in this app");
    }
    if (!address) {
        return CommandStep::Error(name + " needs \"address\"");
    }
    if (!apply(*address)) {
        return CommandStep::Error(name + ": no device " + *address + " in the scenario");
    }
    return CommandStep::Answer();
}

}  // namespace

// Both sets go to the same driver. The controls are moved on, as only the sim commands use them.
void ManagerAutomationCommands::Register(engine::AutomationDriver& driver, SimControls controls) {
    RegisterHeadbandCommands(driver);
    RegisterSimCommands(driver, std::move(controls));
}

void ManagerAutomationCommands::RegisterHeadbandCommands(engine::AutomationDriver& driver) {
    driver.RegisterCommand("headband", [](const json&) {
        // Looked up when the command runs rather than captured at registration, so the commands
        // can be registered before the manager exists and answer an error while there is none.
        HBX_Manager* manager{HBX_Manager::instance()};
        return manager != nullptr ? CommandStep::Answer(HeadbandState(*manager)) : NoManager("headband");
    });
    driver.RegisterCommand("connect", [](const json& command) {
        HBX_Manager* manager{HBX_Manager::instance()};
        if (manager == nullptr) {
            return NoManager("connect");
        }
        const auto address = StringField(command, "address");
        if (!address || address->empty()) {
            return CommandStep::Error("connect needs \"address\"");
        }
        // A refused connection is still a successful answer: the script has to read "accepted" to
        // learn what ConnectKV returned.
        return CommandStep::Answer(json{{"accepted", manager->ConnectKV(*address)}});
    });
    driver.RegisterCommand("disconnect", [](const json&) {
        HBX_Manager* manager{HBX_Manager::instance()};
        if (manager == nullptr) {
            return NoManager("disconnect");
        }
        manager->DisconnectKV();
        return CommandStep::Answer();
    });
}

void ManagerAutomationCommands::RegisterSimCommands(engine::AutomationDriver& driver, SimControls controls) {
    // Each handler captures this pointer by value, so the controls outlive this call and all sim
    // commands work on one shared copy that none of them can change.
    const auto c = std::make_shared<const SimControls>(std::move(controls));
    driver.RegisterCommand("sim.scenario", [c](const json& command) {
        if (!c->setScenarioFile) {
            return CommandStep::Error("sim.scenario: no virtual headband in this app");
        }
        const auto file = StringField(command, "file");
        if (!file || file->empty()) {
            return CommandStep::Error("sim.scenario needs \"file\"");
        }
        const auto loaded = c->setScenarioFile(*file);
        if (!loaded) {
            // The control's own error text is passed on, so the script sees why the scenario did
            // not load.
            return CommandStep::Error("sim.scenario: " + loaded.error());
        }
        return CommandStep::Answer(json{{"file", *file}});
    });
    driver.RegisterCommand("sim.range", [c](const json& command) {
        const auto in = BoolField(command, "in");
        // A missing "in" is an error only when the control exists. Without the control,
        // DeviceControl answers first that there is no virtual headband, and the lambda that
        // dereferences the empty optional never runs. The other commands that name a device and
        // take a value follow the same pattern.
        if (!in && c->setInRange) {
            return CommandStep::Error("sim.range needs \"in\" (true or false)");
        }
        return DeviceControl("sim.range", static_cast<bool>(c->setInRange), StringField(command, "address"),
                             [&](const std::string& a) { return c->setInRange(a, *in); });
    });
    driver.RegisterCommand("sim.contact", [c](const json& command) {
        const auto channels = FourField<bool>(command, "channels", [](const json& v) { return v.is_boolean(); });
        if (!channels && c->setContact) {
            return CommandStep::Error("sim.contact needs \"channels\": four booleans");
        }
        return DeviceControl("sim.contact", static_cast<bool>(c->setContact), StringField(command, "address"),
                             [&](const std::string& a) { return c->setContact(a, *channels); });
    });
    driver.RegisterCommand("sim.impedance", [c](const json& command) {
        // Only the kind and the count are checked here; any four numbers, negative ones included,
        // reach the control.
        const auto ohms = FourField<double>(command, "ohms", [](const json& v) { return v.is_number(); });
        if (!ohms && c->setImpedance) {
            return CommandStep::Error("sim.impedance needs \"ohms\": four numbers");
        }
        return DeviceControl("sim.impedance", static_cast<bool>(c->setImpedance), StringField(command, "address"),
                             [&](const std::string& a) { return c->setImpedance(a, *ohms); });
    });
    driver.RegisterCommand("sim.qr", [c](const json& command) {
        // This command checks the control and the address itself instead of using DeviceControl,
        // because its control returns a Result with an error text, not a plain bool.
        if (!c->printQrCode) {
            return CommandStep::Error("sim.qr: no virtual headband in this app");
        }
        const auto address = StringField(command, "address");
        const auto file = StringField(command, "file");
        if (!address || address->empty() || !file || file->empty()) {
            return CommandStep::Error("sim.qr needs \"address\" and \"file\"");
        }
        const auto printed = c->printQrCode(*address, *file);
        if (!printed) {
            return CommandStep::Error("sim.qr: " + printed.error());
        }
        return CommandStep::Answer(json{{"address", *address}, {"file", *file}});
    });
    driver.RegisterCommand("sim.drop", [c](const json& command) {
        // With "fraction" the band leaves out that share of its EEG blocks; without it the connection breaks.
        if (command.contains("fraction")) {
            // The choice between the two meanings rests on the field being present, not on its
            // being valid: a "fraction" of "half" or 1.5 answers an error and does not fall
            // through to breaking the connection. Both ends of the range are allowed, so 0 leaves
            // out no blocks and 1 leaves out all of them.
            const auto fraction = NumberField(command, "fraction");
            if ((!fraction || *fraction < 0.0 || *fraction > 1.0) && c->setBlockLoss) {
                return CommandStep::Error("sim.drop needs \"fraction\" from 0 to 1");
            }
            return DeviceControl("sim.drop", static_cast<bool>(c->setBlockLoss), StringField(command, "address"),
                                 [&](const std::string& a) { return c->setBlockLoss(a, *fraction); });
        }
        return DeviceControl("sim.drop", static_cast<bool>(c->drop), StringField(command, "address"),
                             [&](const std::string& a) { return c->drop(a); });
    });
    driver.RegisterCommand("sim.delay", [c](const json& command) {
        const auto ms = NumberField(command, "ms");
        if ((!ms || *ms < 0.0 || *ms > 5000.0) && c->setBlockDelay) {
            return CommandStep::Error("sim.delay needs \"ms\" from 0 to 5000");
        }
        // The command takes milliseconds and the control seconds: 250 becomes 0.25, and the upper
        // limit of 5000 becomes 5.
        return DeviceControl("sim.delay", static_cast<bool>(c->setBlockDelay), StringField(command, "address"),
                             [&](const std::string& a) { return c->setBlockDelay(a, *ms / 1000.0); });
    });
    driver.RegisterCommand("sim.speed", [c](const json& command) {
        if (!c->setSpeed) {
            return CommandStep::Error("sim.speed: no virtual headband in this app");
        }
        const auto factor = NumberField(command, "factor");
        if (!factor || *factor < 0.1 || *factor > 100.0) {
            return CommandStep::Error("sim.speed needs \"factor\" from 0.1 to 100");
        }
        // The factor is already within range here, so a false means that the time cannot be
        // changed, not that the number was bad.
        if (!c->setSpeed(*factor)) {
            return CommandStep::Error("sim.speed: the headband's time cannot be changed here");
        }
        return CommandStep::Answer(json{{"factor", *factor}});
    });
    driver.RegisterCommand("sim.replay", [c](const json& command) {
        if (!c->replay) {
            return CommandStep::Error("sim.replay: no virtual headband in this app");
        }
        SimControls::Replay replay;
        // A missing or mistyped stamp becomes an empty string, which the test further down treats
        // as not given.
        replay.stamp = StringField(command, "stamp").value_or("");
        replay.name = StringField(command, "name").value_or("");
        if (const auto it = command.find("files"); it != command.end()) {
            if (!it->is_array()) {
                return CommandStep::Error("sim.replay: \"files\" is a list of raw EEG files");
            }
            for (const json& file : *it) {
                // One entry that is not a string, or is empty, rejects the whole command before
                // anything is added.
                if (!file.is_string() || file.get<std::string>().empty()) {
                    return CommandStep::Error("sim.replay: \"files\" is a list of raw EEG files");
                }
                replay.files.push_back(file.get<std::string>());
            }
        }
        // Exactly one of the two sources must be given. The two sides are equal when both are
        // empty or both are filled, so {"stamp", "files"} together is refused just like neither.
        if (replay.stamp.empty() == replay.files.empty()) {
            return CommandStep::Error("sim.replay needs \"stamp\" or \"files\"");
        }
        if (command.contains("generation")) {
            const auto generation = NumberField(command, "generation");
            // Compared as a double before the cast, so 1.5 is refused instead of being cut to 1.
            // Without the field, the struct's default of 1 stays.
            if (!generation || (*generation != 1.0 && *generation != 2.0)) {
                return CommandStep::Error("sim.replay: \"generation\" is 1 or 2");
            }
            replay.generation = static_cast<int>(*generation);
        }
        const auto added = c->replay(replay);
        if (!added) {
            return CommandStep::Error("sim.replay: " + added.error());
        }
        // The address comes from the control's result, so a script can use it in the commands that
        // follow, such as "connect".
        return CommandStep::Answer(json{{"address", *added}, {"generation", replay.generation}});
    });
    driver.RegisterCommand("sim.upsidedown", [c](const json& command) {
        const auto on = BoolField(command, "on");
        if (!on && c->setUpsideDown) {
            return CommandStep::Error("sim.upsidedown needs \"on\" (true or false)");
        }
        return DeviceControl("sim.upsidedown", static_cast<bool>(c->setUpsideDown), StringField(command, "address"),
                             [&](const std::string& a) { return c->setUpsideDown(a, *on); });
    });
    driver.RegisterCommand("sim.mind", [c](const json& command) {
        const auto attention = NumberField(command, "attention");
        const auto relaxation = NumberField(command, "relaxation");
        // Both numbers are required together, as the control sets them in one call. They are not
        // limited to a range here, only narrowed to float below.
        if ((!attention || !relaxation) && c->setMind) {
            return CommandStep::Error("sim.mind needs \"attention\" and \"relaxation\" (numbers)");
        }
        return DeviceControl("sim.mind", static_cast<bool>(c->setMind), StringField(command, "address"),
                             [&](const std::string& a) {
                                 return c->setMind(a, static_cast<float>(*attention), static_cast<float>(*relaxation));
                             });
    });
    driver.RegisterCommand("sim.bluetooth", [c](const json& command) {
        // Bluetooth belongs to the phone and not to one band, so there is no address and
        // DeviceControl does not fit; the control is tested first to keep the same order of
        // errors.
        if (!c->setBluetooth) {
            return CommandStep::Error("sim.bluetooth: no virtual headband in this app");
        }
        const auto on = BoolField(command, "on");
        if (!on) {
            return CommandStep::Error("sim.bluetooth needs \"on\" (true or false)");
        }
        if (!c->setBluetooth(*on)) {
            return CommandStep::Error("sim.bluetooth: the phone's Bluetooth cannot be switched here");
        }
        return CommandStep::Answer(json{{"on", *on}});
    });
}

#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "runtime/Result.h"

// The automation driver's headband commands: "headband" (the manager's state),
// "connect" and "disconnect" (the manager's ConnectKV and DisconnectKV), which
// the headband systems register with themselves, and the virtual headband's
// controls ("sim.scenario", "sim.range", "sim.contact", "sim.impedance",
// "sim.drop", "sim.delay", "sim.bluetooth", "sim.upsidedown", "sim.mind", "sim.qr",
// "sim.speed", "sim.replay"), which whoever
// installs a virtual headband registers. The controls reach the virtual
// headband through the callables given at registration, so the manager stays
// free of the desktop's stand-in; without them the sim commands answer an
// error. Main thread only.
class ManagerAutomationCommands {
public:
    static constexpr int kChannels{4};

    // What the virtual headband offers the driver. Each answers false for an
    // address the current scenario does not hold.
    struct SimControls {
        std::function<runtime::Result<void>(const std::string& file)> setScenarioFile;
        std::function<bool(const std::string& address, bool inRange)> setInRange;
        std::function<bool(const std::string& address, const std::array<bool, kChannels>& contact)> setContact;
        std::function<bool(const std::string& address, const std::array<double, kChannels>& ohms)> setImpedance;
        std::function<bool(const std::string& address)> drop;
        // False when the phone's Bluetooth cannot be switched here.
        std::function<bool(bool on)> setBluetooth;
        std::function<bool(const std::string& address, bool upsideDown)> setUpsideDown;
        std::function<bool(const std::string& address, float attention, float relaxation)> setMind;
        // Writes the PNG of the QR code a second-generation band carries.
        std::function<runtime::Result<void>(const std::string& address, const std::string& file)> printQrCode;
        // EEG blocks left out (0 to 1) and held back (seconds) by a band.
        std::function<bool(const std::string& address, double fraction)> setBlockLoss;
        std::function<bool(const std::string& address, double seconds)> setBlockDelay;
        // The headband's time against the app's; false when it cannot be changed.
        std::function<bool(double factor)> setSpeed;
        // Adds the band that replays a recorded session: by its stamp (from the sessions folder) or by its raw
        // files, named `name`, in `generation`; answers the band's identifier.
        struct Replay {
            std::string stamp;
            std::vector<std::string> files;
            std::string name;
            int generation{1};
        };
        std::function<runtime::Result<std::string>(const Replay& replay)> replay;
    };

    // "headband", "connect" and "disconnect".
    static void RegisterHeadbandCommands(engine::AutomationDriver& driver);
    // The sim.* commands, bound to `controls`.
    static void RegisterSimCommands(engine::AutomationDriver& driver, SimControls controls);
    // Both sets.
    static void Register(engine::AutomationDriver& driver, SimControls controls = {});
};

#pragma once

#include <memory>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/GameObject.h"

class HBX_BLE;
class HBX_EEG;
class HBX_Manager;

namespace sim {
class VirtualHeadband;
}

// The headband systems of the first scene: the BLE and EEG facades and the
// headband manager, each a persistent singleton on an object of its own, and,
// on the desktop, the virtual headband the link talks to. Main thread only.
class ManagerSystems {
public:
    struct Systems {
        HBX_BLE* ble{nullptr};
        HBX_EEG* eeg{nullptr};
        HBX_Manager* manager{nullptr};
    };

    // The first scene's builder calls this with the parent of its persistent
    // systems. When no Java bridge is installed (the desktop), it first puts the
    // virtual headband behind a desktop Java bridge: pumped with the frames on a
    // virtual clock (tests and the headless host), on a thread of its own that
    // follows the clock otherwise. Reloading the first scene keeps the running
    // systems (the new ones destroy themselves) and the running headband.
    static Systems AddHeadbandSystems(engine::GameObject* parent);

    // The desktop's virtual headband while one runs.
    static std::shared_ptr<sim::VirtualHeadband> VirtualHeadband();

    // Registers the driver's headband commands, with the virtual headband's
    // controls bound to whichever headband runs when a command arrives.
    static void RegisterAutomation(engine::AutomationDriver& driver);
};

// The same as ManagerSystems::AddHeadbandSystems, for scene builders.
inline ManagerSystems::Systems AddHeadbandSystems(engine::GameObject* parent) {
    return ManagerSystems::AddHeadbandSystems(parent);
}

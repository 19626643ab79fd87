#pragma once

#include "engine/automation/AutomationDriver.h"
#include "engine/core/GameObject.h"

class HBX_BLE;
class HBX_EEG;
class HBX_Manager;

// The headband systems of the first scene: the BLE and EEG facades and the headband manager, each a persistent
// singleton on an object of its own. The plugin they reach through the Java bridge is the host's business (on
// the desktop, the virtual headband the program installs before the first scene). Main thread only.
class ManagerSystems {
public:
    struct Systems {
        HBX_BLE* ble{nullptr};
        HBX_EEG* eeg{nullptr};
        HBX_Manager* manager{nullptr};
    };

    // The first scene's builder calls this with the parent of its persistent systems. Reloading the first scene
    // keeps the running systems (the new ones destroy themselves).
    static Systems AddHeadbandSystems(engine::GameObject* parent);

    // Registers the driver's manager commands ("headband", "connect", "disconnect").
    static void RegisterAutomation(engine::AutomationDriver& driver);
};

// The same as ManagerSystems::AddHeadbandSystems, for scene builders.
inline ManagerSystems::Systems AddHeadbandSystems(engine::GameObject* parent) {
    return ManagerSystems::AddHeadbandSystems(parent);
}

#include "scenes/ManagerSystems.h"

#include "engine/automation/AutomationDriver.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "manager/ManagerAutomationCommands.h"
#include "streaming/OscStreamer.h"

ManagerSystems::Systems ManagerSystems::AddHeadbandSystems(engine::GameObject* parent) {
    Systems systems;
    systems.ble = engine::GameObject::Create("HBX_BLE", parent)->AddComponent<HBX_BLE>();
    systems.eeg = engine::GameObject::Create("HBX_EEG", parent)->AddComponent<HBX_EEG>();
    systems.manager = engine::GameObject::Create("HBX_Manager", parent)->AddComponent<HBX_Manager>();
    // After the manager, so that a block's motion verdict is made before the panels read the same block.
    engine::GameObject::Create("OscStreamer", parent)->AddComponent<streaming::OscStreamer>();
    // A running driver learns the headband commands with the systems they drive; registering again replaces
    // the same handlers.
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        RegisterAutomation(*driver);
    }
    return systems;
}

void ManagerSystems::RegisterAutomation(engine::AutomationDriver& driver) {
    ManagerAutomationCommands::RegisterHeadbandCommands(driver);
}

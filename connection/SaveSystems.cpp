/*
 * Puts the saved-device manager on its own child object of the persistent root; its Awake starts
 * the save files.
 */
#include "connection/SaveSystems.h"

#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/GameObject.h"

void AddSaveSystems(engine::GameObject& persistentRoot) {
    engine::GameObject* holder = engine::GameObject::Create("SavedKVConnectionsManager", &persistentRoot);
    holder->AddComponent<SavedKVConnectionsManager>();
}

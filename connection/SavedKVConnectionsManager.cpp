/*
 * Keeps the saved headband list in memory and in step with its file. Awake claims the singleton,
 * and only the object that wins the claim starts the save files and later stops them. The update
 * overloads change the list first and then go through SaveAndReload, which writes it and reads it
 * back, while SetConnectKelvaraDevicesList touches memory only.
 */
#include "connection/SavedKVConnectionsManager.h"

#include "connection/SaveLoadManager.h"
#include "engine/core/PersistentSingleton.h"
#include "platform/common/PlatformServices.h"

using Singleton = engine::PersistentSingleton<SavedKVConnectionsManager>;

SavedKVConnectionsManager* SavedKVConnectionsManager::instance() { return Singleton::instance(); }

void SavedKVConnectionsManager::Awake() {
    if (Singleton::instance() != nullptr && Singleton::instance() != this) {
        StopAllTasks();
    }
    if (!Singleton::Claim(this)) {
        return;
    }
    // Set only after a successful claim, so destroying a duplicate never stops the save thread of
    // the real instance.
    isInstance_ = true;
    SaveLoadManager::Start();
    platform::PlatformServices::Sleep().Set(platform::SleepTimeout::NeverSleep);
}

void SavedKVConnectionsManager::OnDestroy() {
    if (isInstance_) {
        // The manager lives as long as the application: its end ends the save thread.
        SaveLoadManager::Stop();
        Singleton::Release(this);
    }
}

void SavedKVConnectionsManager::SaveAndReload(bool storesHeadband) {
    SaveLoadManager::SaveKelvaraConnections(true, storesHeadband);
}

void SavedKVConnectionsManager::UpdateConnectedKelvaraDevicesList(std::shared_ptr<KelvaraProperty> record) {
    if (!record) {
        return;
    }
    auto& saved = connectedKelvaraDevices.savedDevices;
    // Cleared before the new record is applied: with A and B remembered, storing B as remembered
    // leaves only B marked.
    if (RememberSingleDevice()) {
        for (auto& item : saved) {
            if (item) {
                item->remembered = false;
            }
        }
    }
    std::shared_ptr<KelvaraProperty> existing;
    for (auto& item : saved) {
        if (item && item->address == record->address) {
            existing = item;
            break;
        }
    }
    // A known address keeps its place and its record object, so reconnecting adds no second entry.
    if (existing) {
        existing->dateSaved = record->dateSaved;
        existing->timeSaved = record->timeSaved;
        existing->remembered = record->remembered;
    } else {
        saved.Add(record);
    }
    connectedKelvaraDevices.recentlyConnectedDevice = std::move(record);
    // Passing true lets the save move an unreadable list file aside; the other callers leave such
    // a file untouched.
    SaveAndReload(true);
}

void SavedKVConnectionsManager::UpdateConnectedKelvaraDevicesList(const std::string& address) {
    for (auto& item : connectedKelvaraDevices.savedDevices) {
        if (item && item->address == address) {
            item->remembered = true;
            SaveAndReload();
            // The save reads the list back into memory, so the loop must not go on over it.
            return;
        }
    }
}

void SavedKVConnectionsManager::UpdateConnectedKelvaraDevicesList(const ConnectedKelvaraDevices& list) {
    SetConnectKelvaraDevicesList(list);
    SaveAndReload();
}

void SavedKVConnectionsManager::ForgetRecentlyConnectedDevice() {
    connectedKelvaraDevices.recentlyConnectedDevice.reset();
    SaveAndReload();
}

void SavedKVConnectionsManager::SetConnectKelvaraDevicesList(const ConnectedKelvaraDevices& list) {
    // A copy first: `list` may be this manager's own list.
    ConnectedKelvaraDevices replacement{list.savedDevices, list.recentlyConnectedDevice};
    connectedKelvaraDevices = std::move(replacement);
}

void SavedKVConnectionsManager::ReloadConnectedKelvaraList() { SaveLoadManager::LoadKelvaraConnections(); }

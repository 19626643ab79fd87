#pragma once

// Holds the saved device list in memory and stores every change through SaveLoadManager. A persistent
// singleton: the first one becomes `instance`, survives every scene change, starts the save files and keeps
// the screen from sleeping; a later one destroys its own scene object at once. Main thread only.

#include <memory>
#include <string>

#include "connection/ConnectedKelvaraDevices.h"
#include "engine/core/Behaviour.h"

class SavedKVConnectionsManager : public engine::Behaviour {
public:
    static SavedKVConnectionsManager* instance();

    // Scene data: when set, storing a connection first clears `remembered` on every saved record, so that only
    // the newest headband stays listed.
    bool b_rememberSingleDevice{false};
    bool RememberSingleDevice() const { return b_rememberSingleDevice; }

    // The list in memory; an empty list with no recently connected device at first.
    ConnectedKelvaraDevices connectedKelvaraDevices;

    // Stores a connection: appends the record, or updates the saved record of the same address (its date, time
    // and `remembered`); the record becomes the recently connected device; then saves and reads back.
    void UpdateConnectedKelvaraDevicesList(std::shared_ptr<KelvaraProperty> record);
    // Marks the first saved record with exactly this address as remembered and saves; nothing if there is none.
    void UpdateConnectedKelvaraDevicesList(const std::string& address);
    // Replaces the list in memory by one holding the given list's records and recent device, then saves.
    void UpdateConnectedKelvaraDevicesList(const ConnectedKelvaraDevices& list);
    void ForgetRecentlyConnectedDevice();
    // Replaces the list in memory without saving.
    void SetConnectKelvaraDevicesList(const ConnectedKelvaraDevices& list);
    ConnectedKelvaraDevices& GetConnectedKelvaraDevicesList() { return connectedKelvaraDevices; }
    void ReloadConnectedKelvaraList();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SaveAndReload(bool storesHeadband = false);

    bool isInstance_{false};
};

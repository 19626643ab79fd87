/*
 * Turns each call on the plugin object into work on the shared virtual world. Calls that act copy
 * their arguments into a task and give it to access_->Post, so their outcome reaches the app later
 * through the callbacks handed over in bluetoothInitialization. Calls that must answer at once
 * read the published snapshot instead and can therefore lag behind a request that is still queued.
 * Null strings become empty ones before they enter a task.
 */
#include "sim/VirtualHeadbandPlugin.h"

#include "engine/core/Log.h"
#include "sim/CallbackSet.h"
#include "sim/WorldAccess.h"

namespace sim {

namespace {
// After this a null string and an empty one look the same to the world.
std::string Or(const platform::JavaString& text) { return text.value_or(std::string{}); }
}  // namespace

VirtualHeadbandPlugin::VirtualHeadbandPlugin(std::shared_ptr<WorldAccess> access) : access_{std::move(access)} {}

// This runs on the caller's thread instead of going through Post, so the mutex is what keeps two
// callers from changing context_ at once.
void VirtualHeadbandPlugin::setContext(std::shared_ptr<platform::JavaObject> activity) {
    const std::lock_guard lock{mutex_};
    context_ = std::move(activity);
}

void VirtualHeadbandPlugin::setGameObject(const platform::JavaString& objectName) {
    // The phone's plugin sends messages to that scene object; the virtual one
    // answers through the callbacks only, so the name is just noted.
    engine::Log::Debug("Virtual headband: scene object " + Or(objectName));
}

void VirtualHeadbandPlugin::bluetoothInitialization(std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions,
                                                    std::shared_ptr<platform::scanCallBackInterface> scan,
                                                    std::shared_ptr<platform::connectionCallBackInterface> connection,
                                                    std::shared_ptr<platform::EEGDelegateInterface> eeg,
                                                    std::shared_ptr<platform::MageneDelegateInterface> magene) {
    {
        CallbackSet callbacks{std::move(functions), std::move(scan), std::move(connection), std::move(eeg),
                              std::move(magene)};
        // The lambda is mutable because the callbacks are moved out of its capture; in a const
        // lambda the move would turn into a copy.
        access_->Post([callbacks = std::move(callbacks)](VirtualWorld& world) mutable {
            world.Initialize(std::move(callbacks));
        });
    }
}

void VirtualHeadbandPlugin::startStopScanning(bool start) {
    {
        access_->Post([start](VirtualWorld& world) { world.StartStopScanning(start); });
    }
}

void VirtualHeadbandPlugin::startStopEEG(bool start) {
    {
        access_->Post([start](VirtualWorld& world) { world.StartStopEEG(start); });
    }
}

void VirtualHeadbandPlugin::clearBLEDeviceList() {
    {
        access_->Post([](VirtualWorld& world) { world.ClearDeviceList(); });
    }
}

void VirtualHeadbandPlugin::connectBT(const platform::JavaString& address, int type) {
    {
        access_->Post([address = Or(address), type](VirtualWorld& world) { world.Connect(address, type); });
    }
}

void VirtualHeadbandPlugin::disconnectBT(const platform::JavaString& address) {
    {
        access_->Post([address = Or(address)](VirtualWorld& world) { world.Disconnect(address); });
    }
}

void VirtualHeadbandPlugin::grabInputCommand(const platform::JavaString& command) {
    {
        access_->Post([command = Or(command)](VirtualWorld& world) { world.Command(command); });
    }
}

bool VirtualHeadbandPlugin::isBluetoothPermissionGranted() {
    // The first argument is the answer once the headband is gone, so the permission then reads as
    // granted.
    return access_->ReadSnapshot(true, [](const VirtualWorld::Snapshot& s) { return s.bluetoothPermission; });
}

platform::JavaString VirtualHeadbandPlugin::getBluetoothVersion() {
    return access_->ReadSnapshot(platform::JavaString{std::string{}}, [](const VirtualWorld::Snapshot& s) {
        return platform::JavaString{s.phoneBluetoothVersion};
    });
}

// The answer is null, not empty, for a null address and for one that belongs to no connected
// headband. Publish enters each connected headband under its address and its identifier, so either
// form finds it.
platform::JavaString VirtualHeadbandPlugin::grabMCUID(const platform::JavaString& address) {
    if (!address) {
        return std::nullopt;
    }
    return access_->ReadSnapshot(platform::JavaString{}, [&](const VirtualWorld::Snapshot& s) {
        const auto found{s.connectedMcuids.find(*address)};
        return found == s.connectedMcuids.end() ? platform::JavaString{} : platform::JavaString{found->second};
    });
}

void VirtualHeadbandPlugin::SetEEGData(const std::vector<int>& data) {
    {
        // The samples are captured by value, as the caller's vector may be gone when the task
        // runs.
        access_->Post([data](VirtualWorld& world) { world.SetEEGData(data); });
    }
}

void VirtualHeadbandPlugin::ChangeAttentionModel(const std::vector<double>& svData,
                                                 const std::vector<double>& alphaData,
                                                 const std::vector<double>& biasData) {
    {
        access_->Post([svData, alphaData, biasData](VirtualWorld& world) {
            world.ChangeAttentionModel(svData, alphaData, biasData);
        });
    }
}

void VirtualHeadbandPlugin::OTAUpload(const platform::JavaString& url, int /*mode*/) {
    {
        // False ends the update with its own result; FirmwareAutoUpdate passes true, which adds a
        // CRC check after a successful one.
        access_->Post([url = Or(url)](VirtualWorld& world) { world.FirmwareUpdate(url, false); });
    }
}

void VirtualHeadbandPlugin::FirmwareAutoUpdate(const platform::JavaString& url, int /*mode*/) {
    {
        access_->Post([url = Or(url)](VirtualWorld& world) { world.FirmwareUpdate(url, true); });
    }
}

void VirtualHeadbandPlugin::OTACheckCRC(int /*mode*/) {
    {
        // Runs the same check that ends a successful FirmwareAutoUpdate, but on its own.
        access_->Post([](VirtualWorld& world) { world.CheckCrc(); });
    }
}

}  // namespace sim

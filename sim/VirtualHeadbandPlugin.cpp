#include "sim/VirtualHeadbandPlugin.h"

#include "engine/core/Log.h"
#include "sim/CallbackSet.h"
#include "sim/VirtualHeadband.h"

namespace sim {

namespace {
std::string Or(const platform::JavaString& text) {
    return text.value_or(std::string{});
}
}  // namespace

VirtualHeadbandPlugin::VirtualHeadbandPlugin(std::weak_ptr<VirtualHeadband> headband)
    : headband_{std::move(headband)} {}

void VirtualHeadbandPlugin::setContext(std::shared_ptr<platform::JavaObject> activity) {
    const std::lock_guard lock{mutex_};
    context_ = std::move(activity);
}

void VirtualHeadbandPlugin::setGameObject(const platform::JavaString& objectName) {
    // The phone's plugin sends messages to that scene object; the virtual one
    // answers through the callbacks only, so the name is just noted.
    engine::Log::Debug("Virtual headband: scene object " + Or(objectName));
}

void VirtualHeadbandPlugin::bluetoothInitialization(
    std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions,
    std::shared_ptr<platform::scanCallBackInterface> scan,
    std::shared_ptr<platform::connectionCallBackInterface> connection,
    std::shared_ptr<platform::EEGDelegateInterface> eeg, std::shared_ptr<platform::MageneDelegateInterface> magene) {
    if (auto headband{headband_.lock()}) {
        CallbackSet callbacks{std::move(functions), std::move(scan), std::move(connection), std::move(eeg),
                              std::move(magene)};
        headband->Post([callbacks = std::move(callbacks)](VirtualWorld& world) mutable {
            world.Initialize(std::move(callbacks));
        });
    }
}

void VirtualHeadbandPlugin::startStopScanning(bool start) {
    if (auto headband{headband_.lock()}) {
        headband->Post([start](VirtualWorld& world) { world.StartStopScanning(start); });
    }
}

void VirtualHeadbandPlugin::startStopEEG(bool start) {
    if (auto headband{headband_.lock()}) {
        headband->Post([start](VirtualWorld& world) { world.StartStopEEG(start); });
    }
}

void VirtualHeadbandPlugin::clearBLEDeviceList() {
    if (auto headband{headband_.lock()}) {
        headband->Post([](VirtualWorld& world) { world.ClearDeviceList(); });
    }
}

void VirtualHeadbandPlugin::connectBT(const platform::JavaString& address, int type) {
    if (auto headband{headband_.lock()}) {
        headband->Post([address = Or(address), type](VirtualWorld& world) { world.Connect(address, type); });
    }
}

void VirtualHeadbandPlugin::disconnectBT(const platform::JavaString& address) {
    if (auto headband{headband_.lock()}) {
        headband->Post([address = Or(address)](VirtualWorld& world) { world.Disconnect(address); });
    }
}

void VirtualHeadbandPlugin::grabInputCommand(const platform::JavaString& command) {
    if (auto headband{headband_.lock()}) {
        headband->Post([command = Or(command)](VirtualWorld& world) { world.Command(command); });
    }
}

bool VirtualHeadbandPlugin::isBluetoothPermissionGranted() {
    auto headband{headband_.lock()};
    return headband == nullptr || headband->snapshot().bluetoothPermission;
}

platform::JavaString VirtualHeadbandPlugin::getBluetoothVersion() {
    auto headband{headband_.lock()};
    return headband ? headband->snapshot().phoneBluetoothVersion : std::string{};
}

platform::JavaString VirtualHeadbandPlugin::grabMCUID(const platform::JavaString& address) {
    auto headband{headband_.lock()};
    if (!headband || !address) {
        return std::nullopt;
    }
    const VirtualWorld::Snapshot snapshot{headband->snapshot()};
    const auto found{snapshot.connectedMcuids.find(*address)};
    if (found == snapshot.connectedMcuids.end()) {
        return std::nullopt;
    }
    return found->second;
}

void VirtualHeadbandPlugin::SetEEGData(const std::vector<int>& data) {
    if (auto headband{headband_.lock()}) {
        headband->Post([data](VirtualWorld& world) { world.SetEEGData(data); });
    }
}

void VirtualHeadbandPlugin::ChangeAttentionModel(const std::vector<double>& svData,
                                                 const std::vector<double>& alphaData,
                                                 const std::vector<double>& biasData) {
    if (auto headband{headband_.lock()}) {
        headband->Post([svData, alphaData, biasData](VirtualWorld& world) {
            world.ChangeAttentionModel(svData, alphaData, biasData);
        });
    }
}

void VirtualHeadbandPlugin::OTAUpload(const platform::JavaString& url, int /*mode*/) {
    if (auto headband{headband_.lock()}) {
        headband->Post([url = Or(url)](VirtualWorld& world) { world.FirmwareUpdate(url, false); });
    }
}

void VirtualHeadbandPlugin::FirmwareAutoUpdate(const platform::JavaString& url, int /*mode*/) {
    if (auto headband{headband_.lock()}) {
        headband->Post([url = Or(url)](VirtualWorld& world) { world.FirmwareUpdate(url, true); });
    }
}

void VirtualHeadbandPlugin::OTACheckCRC(int /*mode*/) {
    if (auto headband{headband_.lock()}) {
        headband->Post([](VirtualWorld& world) { world.CheckCrc(); });
    }
}

}  // namespace sim

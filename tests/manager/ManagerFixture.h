#pragma once

// The manager's test world: a fresh engine on the virtual clock, a fresh link
// (no controllers, no plugin handles), a desktop Java bridge whose UI thread
// runs tasks at once, the fake plugin registered under the plugin's class
// name, every permission granted, the phone's Bluetooth on, and the three
// persistent systems on objects of their own. `OnPluginThread` plays the
// plugin's side on a thread of its own.

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "link/Android_BLE.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"
#include "link/EEGConstants.h"
#include "link/EEGController.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_EEG.h"
#include "manager/HBX_Manager.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/common/PlatformServices.h"
#include "platform/common/SleepTimeout.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FakeVessaPlugin.h"
#include "tests/support/LinkReset.h"

namespace managertest {

using testsupport::FakeVessaPlugin;
using testsupport::FakeVessaPluginClass;
using testsupport::ResetLink;

// Calls `fn` on a new thread and waits for it: a plugin callback.
inline void OnPluginThread(const std::function<void()>& fn) {
    std::thread thread{fn};
    thread.join();
}

inline std::shared_ptr<const platform::JavaFloatArrayObject> Floats(std::vector<float> values) {
    return std::make_shared<const platform::JavaFloatArrayObject>(platform::JavaFloatArrayObject{std::move(values)});
}
inline std::shared_ptr<const platform::JavaIntArrayObject> Ints(std::vector<int> values) {
    return std::make_shared<const platform::JavaIntArrayObject>(platform::JavaIntArrayObject{std::move(values)});
}
inline std::shared_ptr<const platform::JavaBoolArrayObject> Bools(std::vector<bool> values) {
    return std::make_shared<const platform::JavaBoolArrayObject>(platform::JavaBoolArrayObject{std::move(values)});
}

class ManagerFixture : public testsupport::EngineTest {
protected:
    ManagerFixture() {
        ResetLink();
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource([dir = dataDir().string()] { return dir; });
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(dataDir());
        bridge->RegisterClass(pluginClass);
        platform::JavaBridge::SetCurrent(bridge);
        platform::BluetoothAdapter::SetCurrent(adapter);
    }

    ~ManagerFixture() override {
        ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        platform::BluetoothAdapter::SetCurrent(nullptr);
        HBX_SDK_ANDROID::BLEConstants::setDataPathSource({});
        HBX_SDK_ANDROID::BLEController::setClientLogBaseDirectory(std::nullopt);
    }

    static platform::PlatformServices Services(std::shared_ptr<platform::DesktopPermissions> permissions,
                                               std::shared_ptr<platform::StoredSleepTimeout> sleep) {
        platform::PlatformServices services;
        services.permissions = std::move(permissions);
        services.sleepTimeout = std::move(sleep);
        return services;
    }

    // Creates the facades and the manager; the manager starts on the next frame.
    void CreateSystems() {
        ble = engine::GameObject::Create("HBX_BLE")->AddComponent<HBX_BLE>();
        eeg = engine::GameObject::Create("HBX_EEG")->AddComponent<HBX_EEG>();
        manager = engine::GameObject::Create("HBX_Manager")->AddComponent<HBX_Manager>();
    }

    // The systems, their first frame, and the plugin's answers to the start:
    // Bluetooth on, initialisation finished.
    void StartConnected() {
        CreateSystems();
        RunFrame();
        OnPluginThread([this] {
            plugin->functions->bluetoothStatusCallBack(true);
            plugin->functions->initializedFinished();
        });
        RunFrame();
    }

    // A scanned headband reported by the plugin, listed after the next frame.
    void Found(const std::string& address, const std::string& name) {
        OnPluginThread([this, address, name] { plugin->scan->deviceFoundCB(address, name); });
    }

    std::shared_ptr<platform::DesktopJavaBridge> bridge{
        std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate)};
    std::shared_ptr<FakeVessaPluginClass> pluginClass{std::make_shared<FakeVessaPluginClass>()};
    std::shared_ptr<FakeVessaPlugin> plugin{pluginClass->plugin};
    // The phone's adapter, which the manager asks before its first scan.
    std::shared_ptr<platform::BluetoothAdapterStandIn> adapter{
        std::make_shared<platform::BluetoothAdapterStandIn>(true)};
    std::shared_ptr<platform::DesktopPermissions> permissions{
        std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant)};
    std::shared_ptr<platform::StoredSleepTimeout> sleep{std::make_shared<platform::StoredSleepTimeout>()};
    platform::ScopedPlatformServices services{Services(permissions, sleep)};

    HBX_BLE* ble{nullptr};
    HBX_EEG* eeg{nullptr};
    HBX_Manager* manager{nullptr};
};

}  // namespace managertest

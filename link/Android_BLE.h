#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/android/HBXFunctionsCallBackInterface.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/VessaPlugin.h"
#include "platform/android/VessaPluginClass.h"
#include "platform/android/connectionCallBackInterface.h"
#include "platform/android/scanCallBackInterface.h"

namespace HBX_SDK_ANDROID {

// The link's handles on the Java side (static): the plugin object, the current
// activity, the engine class through which the activity was found and the
// plugin's class, found through the process's Java bridge at initialisation. Every
// plugin call of the link goes through here; without the plugin object each call
// does nothing and answers the neutral value its caller documents. The handles are
// written at initialisation and read from any thread, so they are guarded.
class Android_BLE {
public:
    // The plugin's callback interfaces as the link implements them: each turns the
    // plugin's call into a call on the shared BLE controller, on the plugin's thread.
    class HBXFunctionsCallBackInterface final : public platform::HBXFunctionsCallBackInterface {
    public:
        void initializedFinished() override;
        void bluetoothStatusCallBack(bool on) override;
        void errorLog(const platform::JavaString& error) override;
    };

    class scanCallBackInterface final : public platform::scanCallBackInterface {
    public:
        void deviceFoundCB(const platform::JavaString& address, const platform::JavaString& name) override;
        void scanReset() override;
        void errorLog(const platform::JavaString& error) override;
    };

    class connectionCallBackInterface final : public platform::connectionCallBackInterface {
    public:
        void connectionSucceed(const platform::JavaString& address, int type) override;
        void connectionFail(const platform::JavaString& address, const platform::JavaString& error) override;
        void connectionBroken(const platform::JavaString& address, int type) override;
        void errorLog(const platform::JavaString& error) override;
    };

    Android_BLE() = delete;

    // Finds the activity and the plugin and hands the plugin its five callback
    // proxies; every failure is logged, none is thrown. See the .cpp for the steps.
    static void init(const std::string& objectName);

    static std::shared_ptr<platform::VessaPlugin> blePlugin();
    static std::shared_ptr<platform::JavaObject> blePluginContext();
    static std::shared_ptr<platform::JavaClass> vessaActivityClass();
    static std::shared_ptr<platform::VessaPluginClass> pluginClass();
    // Forgets every handle, as a new process starts without them.
    static void reset();

    // The raw plugin calls. Each does nothing without the plugin object.
    static void startStopScanning(bool start);
    static void clearBLEDeviceList();
    static void connectBT(const std::string& address, int connectionType);
    static void disconnectBT(const std::string& address);
    static void grabInputCommand(const std::string& command);
    // true without the plugin.
    static bool isBluetoothPermissionGranted();
    // "" without the plugin (and when the plugin answers null).
    static std::string getBluetoothVersion();
    // Absent without the plugin, or when the plugin answers null.
    static std::optional<std::string> grabMCUID(const std::string& address);
    // The plugin class's version; "" without the plugin class.
    static std::string getPluginVersion();
};

}  // namespace HBX_SDK_ANDROID

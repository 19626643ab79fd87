/*
 * Drives the Bluetooth plugin on the Java side and relays its events to BLEController. init comes
 * first: it looks up the classes and the activity, creates the plugin and gives it the callback
 * proxies. From then on commands go through the Android_BLE methods to the plugin, and events come
 * back through the proxies. Both directions share one process-wide set of handles behind a mutex;
 * a command copies its handle out and calls Java with the lock released. Before init, or after
 * reset, that copy is null and the command logs, does nothing or returns a default.
 */
#include "link/Android_BLE.h"

#include <mutex>

#include "engine/core/Log.h"
#include "link/Android_EEG.h"
#include "link/BLEController.h"
#include "platform/android/JavaBridge.h"

namespace HBX_SDK_ANDROID {

namespace {

// One mutex covers all four pointers, but Read and Write lock it per field, so two reads in a row
// may straddle a reset and give one old handle and one null.
struct Handles {
    std::mutex mutex;
    std::shared_ptr<platform::VessaPlugin> blePlugin;
    std::shared_ptr<platform::JavaObject> blePluginContext;
    std::shared_ptr<platform::JavaClass> vessaActivityClass;
    std::shared_ptr<platform::VessaPluginClass> pluginClass;
};

// Built on first use, and the language makes that first construction safe between threads, so no
// start-up order has to be kept.
Handles& State() {
    static Handles handles;
    return handles;
}

// The member pointer picks the field. The result is a counted copy, so an object in use outlives a
// reset on another thread, and a slow Java call never holds up the mutex.
template <typename T>
std::shared_ptr<T> Read(std::shared_ptr<T> Handles::*field) {
    Handles& handles = State();
    std::lock_guard lock{handles.mutex};
    return handles.*field;
}

// T is deduced from both arguments, so the value must have exactly the field's pointer type; a
// found class needs a cast before it can go into pluginClass.
template <typename T>
void Write(std::shared_ptr<T> Handles::*field, std::shared_ptr<T> value) {
    Handles& handles = State();
    std::lock_guard lock{handles.mutex};
    // The previous object is released here with the mutex still held, so its destructor must not
    // come back through Read or Write.
    handles.*field = std::move(value);
}

// The text inside a Java string, without a copy; a null string reads as "".
const std::string& Text(const platform::JavaString& text) {
    // Static because the function returns a reference, which has to stay valid after the return.
    static const std::string empty;
    return text ? *text : empty;
}

}  // namespace

// Keep the returned pointer in a local and test that, as the methods below do; a second call may
// return null where the first did not.
std::shared_ptr<platform::VessaPlugin> Android_BLE::blePlugin() { return Read(&Handles::blePlugin); }

std::shared_ptr<platform::JavaObject> Android_BLE::blePluginContext() { return Read(&Handles::blePluginContext); }

std::shared_ptr<platform::JavaClass> Android_BLE::vessaActivityClass() { return Read(&Handles::vessaActivityClass); }

std::shared_ptr<platform::VessaPluginClass> Android_BLE::pluginClass() { return Read(&Handles::pluginClass); }

// Drops the handles without telling the plugin anything. With blePlugin empty, init passes its
// first guard again.
void Android_BLE::reset() {
    Handles& handles = State();
    std::lock_guard lock{handles.mutex};
    handles.blePlugin.reset();
    handles.blePluginContext.reset();
    handles.vessaActivityClass.reset();
    handles.pluginClass.reset();
}

// Scanning is the one command that logs a missing plugin; the others skip it silently.
void Android_BLE::startStopScanning(bool start) {
    if (auto plugin = blePlugin()) {
        plugin->startStopScanning(start);
        return;
    }
    engine::Log::Error("startStopScanning(): BLEConstants.blePlugin is null");
}

void Android_BLE::clearBLEDeviceList() {
    if (auto plugin = blePlugin()) {
        plugin->clearBLEDeviceList();
    }
}

void Android_BLE::connectBT(const std::string& address, int connectionType) {
    if (auto plugin = blePlugin()) {
        plugin->connectBT(address, connectionType);
    }
}

void Android_BLE::disconnectBT(const std::string& address) {
    if (auto plugin = blePlugin()) {
        plugin->disconnectBT(address);
    }
}

void Android_BLE::grabInputCommand(const std::string& command) {
    if (auto plugin = blePlugin()) {
        plugin->grabInputCommand(command);
    }
}

bool Android_BLE::isBluetoothPermissionGranted() {
    if (auto plugin = blePlugin()) {
        return plugin->isBluetoothPermissionGranted();
    }
    // Without a plugin nobody can be asked, and the answer is granted, so a caller does not take a
    // missing plugin for a refusal.
    return true;
}

std::string Android_BLE::getBluetoothVersion() {
    if (auto plugin = blePlugin()) {
        // The text is copied into the result before the Java string behind the reference is
        // released.
        return Text(plugin->getBluetoothVersion());
    }
    return {};
}

std::optional<std::string> Android_BLE::grabMCUID(const std::string& address) {
    if (auto plugin = blePlugin()) {
        return plugin->grabMCUID(address);
    }
    return std::nullopt;
}

// Asks the class, not the plugin object, so it answers as soon as step 7 has succeeded, even when
// no plugin could be created.
std::string Android_BLE::getPluginVersion() {
    if (auto javaClass = pluginClass()) {
        return Text(javaClass->getPluginVersion());
    }
    return {};
}

// Initialisation. Each numbered step has its own guard: a failure inside a step is
// logged with its message and the next step runs, so a phone whose engine spells
// its classes differently still gets the plugin started.
void Android_BLE::init(const std::string& objectName) {
    using platform::JavaBridge;

    // 1. The plugin object is created at most once per process.
    if (blePlugin()) {
        engine::Log::Error("Android initializeBT() blePlugin already exists");
        return;
    }

    const std::shared_ptr<JavaBridge> bridge = JavaBridge::Current();
    // A missing bridge becomes an ordinary error, so each step logs it and goes on instead of
    // needing its own null check.
    auto findClass = [&bridge](std::string_view name) -> platform::JavaResult<std::shared_ptr<platform::JavaClass>> {
        if (!bridge) {
            return runtime::Error{"no Java bridge to find " + std::string{name}};
        }
        return bridge->FindClass(name);
    };
    auto readField = [](const std::shared_ptr<platform::JavaClass>& javaClass,
                        std::string_view field) -> platform::JavaResult<std::shared_ptr<platform::JavaObject>> {
        if (!javaClass) {
            return runtime::Error{"no engine class to read " + std::string{field} + " from"};
        }
        return javaClass->GetStaticObjectField(field);
    };

    // 2. The engine's player class.
    engine::Log::Info("Getting engine player class " + std::string{JavaBridge::kEnginePlayerClassName});
    if (auto found = findClass(JavaBridge::kEnginePlayerClassName)) {
        Write(&Handles::vessaActivityClass, found.value());
    } else {
        engine::Log::Error(found.error());
    }

    // 3. Else the engine's activity class.
    if (!vessaActivityClass()) {
        engine::Log::Info("Getting engine activity class " + std::string{JavaBridge::kEngineActivityClassName});
        if (auto found = findClass(JavaBridge::kEngineActivityClassName)) {
            Write(&Handles::vessaActivityClass, found.value());
        } else {
            engine::Log::Error(found.error());
        }
    }

    // 4. The current activity.
    engine::Log::Info("Getting application context currentActivity");
    if (auto activity = readField(vessaActivityClass(), JavaBridge::kCurrentActivityField)) {
        Write(&Handles::blePluginContext, activity.value());
    } else {
        engine::Log::Error(activity.error());
    }

    // 5. Early in the start-up only the player's own activity may be set.
    if (!blePluginContext() && vessaActivityClass()) {
        engine::Log::Info("Getting application context " + std::string{JavaBridge::kPlayerActivityField});
        if (auto activity = readField(vessaActivityClass(), JavaBridge::kPlayerActivityField)) {
            Write(&Handles::blePluginContext, activity.value());
        } else {
            engine::Log::Error(activity.error());
        }
    }

    // 6. The plugin can still start without an activity (step 10 below).
    if (!blePluginContext()) {
        engine::Log::Error("Android initializeBT() failed to get blePluginContext");
    }

    // 7. The plugin's class.
    engine::Log::Info("Getting plugin class " + std::string{platform::VessaPluginClass::kClassName});
    if (auto found = findClass(platform::VessaPluginClass::kClassName)) {
        // The bridge returns the general class type; the cast is null when the object lacks the
        // plugin's own operations, such as instance().
        auto typed = std::dynamic_pointer_cast<platform::VessaPluginClass>(found.value());
        if (typed) {
            Write(&Handles::pluginClass, std::move(typed));
        } else {
            engine::Log::Error(std::string{platform::VessaPluginClass::kClassName} +
                               " does not have the plugin's operations");
        }
    } else {
        engine::Log::Error(found.error());
    }

    // 8. Without the plugin class there is nothing to start.
    const std::shared_ptr<platform::VessaPluginClass> javaClass = pluginClass();
    if (!javaClass) {
        engine::Log::Error("Android initializeBT() failed to get plugin class");
        return;
    }

    // Makes five new proxies on each call and keeps none of them, so they live only as long as the
    // plugin holds on to them.
    auto handOverProxies = [](const std::shared_ptr<platform::VessaPlugin>& plugin) {
        plugin->bluetoothInitialization(
            std::make_shared<HBXFunctionsCallBackInterface>(), std::make_shared<scanCallBackInterface>(),
            std::make_shared<connectionCallBackInterface>(), std::make_shared<Android_EEG::EEGDelegateInterface>(),
            std::make_shared<Android_EEG::MageneDelegateInterface>());
    };

    // 9. Create the plugin and hand it the proxies on the Android UI thread.
    std::string failure;
    if (auto created = javaClass->instance()) {
        Write(&Handles::blePlugin, created.value());
        if (auto plugin = blePlugin()) {
            // Context and object name are set before the task is posted, so they are in place when
            // bluetoothInitialization runs. The context may be null here.
            plugin->setContext(blePluginContext());
            plugin->setGameObject(objectName);
        }
        // The helper is captured by value because the task may run after init has returned. It
        // looks the plugin up when it runs, so after a reset it does nothing.
        auto uiTask = [handOverProxies] {
            if (auto plugin = blePlugin()) {
                handOverProxies(plugin);
            }
        };
        if (!bridge) {
            failure = "no Java bridge to reach the Android UI thread";
        } else if (auto posted = bridge->RunOnUiThread(blePluginContext(), uiTask); !posted) {
            failure = posted.error();
        }
    } else {
        failure = created.error();
    }
    // An empty text stands for success, so a failing branch above must leave a non-empty message,
    // or step 10 is skipped.
    if (failure.empty()) {
        return;
    }

    // 10. The UI thread could not be reached: hand the proxies over here and now.
    auto again = javaClass->instance();
    if (!again) {
        // Outside the guarded steps: logged, and the initialisation ends.
        engine::Log::Error(again.error());
        return;
    }
    Write(&Handles::blePlugin, again.value());
    if (auto plugin = blePlugin()) {
        handOverProxies(plugin);
    }
    // Logs why step 9 failed, after the direct hand-over; this line alone does not mean that the
    // plugin did not start.
    engine::Log::Error(failure);
}

void Android_BLE::HBXFunctionsCallBackInterface::initializedFinished() {
    BLEController::getInstance()->initializedFinished();
}

void Android_BLE::HBXFunctionsCallBackInterface::bluetoothStatusCallBack(bool on) {
    BLEController::getInstance()->bluetoothStatusCallBack(on);
}

// Each of the three errorLog callbacks goes to its own controller method, which keeps function,
// scan and connection errors apart.
void Android_BLE::HBXFunctionsCallBackInterface::errorLog(const platform::JavaString& error) {
    BLEController::getInstance()->functionsErrorLog(Text(error));
}

// A null address or name arrives at the controller as "". The references point into the Java
// strings, so they are good only while the caller holds those.
void Android_BLE::scanCallBackInterface::deviceFoundCB(const platform::JavaString& address,
                                                       const platform::JavaString& name) {
    BLEController::getInstance()->deviceFoundCB(Text(address), Text(name));
}

void Android_BLE::scanCallBackInterface::scanReset() { BLEController::getInstance()->scanReset(); }

void Android_BLE::scanCallBackInterface::errorLog(const platform::JavaString& error) {
    BLEController::getInstance()->scanErrorLog(Text(error));
}

void Android_BLE::connectionCallBackInterface::connectionSucceed(const platform::JavaString& address, int type) {
    BLEController::getInstance()->connectionSucceed(Text(address), type);
}

void Android_BLE::connectionCallBackInterface::connectionFail(const platform::JavaString& address,
                                                              const platform::JavaString& error) {
    BLEController::getInstance()->connectionFail(Text(address), Text(error));
}

void Android_BLE::connectionCallBackInterface::connectionBroken(const platform::JavaString& address, int type) {
    BLEController::getInstance()->connectionBroken(Text(address), type);
}

void Android_BLE::connectionCallBackInterface::errorLog(const platform::JavaString& error) {
    BLEController::getInstance()->connectionErrorLog(Text(error));
}

}  // namespace HBX_SDK_ANDROID

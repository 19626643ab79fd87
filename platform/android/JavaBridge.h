#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaResult.h"

namespace platform {

// The small surface of the engine's bridge to Java that the headband link needs:
// finding a class by name (which also yields the maker's plugin class, whose typed
// operations are VessaPluginClass and VessaPlugin), reading the current activity
// from the engine's classes, and running a task on the Android UI thread.
//
// The callback proxies that the plugin receives are plain C++ objects implementing
// the plugin's callback interfaces; a JNI implementation wraps them in Java proxies
// inside its VessaPlugin::bluetoothInitialization, so no proxy factory is needed here.
//
// One bridge is current per process (SetCurrent); on the desktop it is a
// DesktopJavaBridge, on the phone a JNI implementation. Every operation may be called
// from any thread.
class JavaBridge {
public:
    // The engine's Java classes through which the current activity is found. The
    // player class is looked up first; the activity class is the fallback.
    static constexpr std::string_view kEnginePlayerClassName{"com.kelvara.engine.EnginePlayer"};
    static constexpr std::string_view kEngineActivityClassName{"com.kelvara.engine.EngineActivity"};
    // Static field of either class that holds the current activity.
    static constexpr std::string_view kCurrentActivityField{"currentActivity"};
    // Static field of either class that holds the player's own activity; read when
    // "currentActivity" is still null early in the start-up.
    static constexpr std::string_view kPlayerActivityField{"playerActivity"};

    virtual ~JavaBridge() = default;

    // Finds a class by its fully qualified name. A class that is not there is a
    // failure (java.lang.ClassNotFoundException on the phone).
    virtual JavaResult<std::shared_ptr<JavaClass>> FindClass(std::string_view className) = 0;

    // Asks `activity` to run `task` on the Android UI thread (Activity.runOnUiThread).
    // Fails without running the task when the activity is null. Success means the
    // task was accepted; it may run later and on another thread.
    virtual JavaStatus RunOnUiThread(const std::shared_ptr<JavaObject>& activity, std::function<void()> task) = 0;

    // The current activity as the engine publishes it: the player class's
    // "currentActivity", or null when the class or the field cannot be read.
    std::shared_ptr<JavaObject> CurrentActivity();

    // Attaches the calling thread to the Java side, so that a thread the app started itself may call the plugin
    // (AttachCurrentThread on a phone), and detaches it before the thread ends. The desktop has no Java side: these
    // count the threads attached now, which tests read.
    virtual JavaStatus AttachCurrentThread();
    virtual void DetachCurrentThread();
    int attachedThreads() const { return attachedThreads_.load(); }

    // The process-wide bridge; empty when none was set (then no Java class exists).
    static std::shared_ptr<JavaBridge> Current();
    // Replaces the process-wide bridge; tests install their own and reset it with nullptr.
    static void SetCurrent(std::shared_ptr<JavaBridge> bridge);

private:
    std::atomic<int> attachedThreads_{0};
};

}  // namespace platform

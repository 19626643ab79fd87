#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/android/JavaBridge.h"

namespace platform {

// The Java bridge of the desktop build: an in-process registry of classes by name.
// The virtual headband registers its plugin class under
// VessaPluginClass::kClassName; the engine's player and activity classes are built
// in and publish a stand-in activity in their "currentActivity" field.
//
// The Android UI thread is modelled in one of three ways, chosen at construction:
// - Thread: a thread of the bridge runs posted tasks in order (the desktop app).
// - Manual: posted tasks wait until PumpUiThread runs them on the calling thread
//   (deterministic tests and the headless host, which pump once per frame).
// - Immediate: RunOnUiThread runs the task before it returns, on the caller's thread.
// In every mode a task posted from inside a task runs after it, never nested.
// Safe to use from any thread; destroying the bridge drops tasks not yet run.
// The bridge keeps the classes registered in it, so a class (or its plugin) that
// needs the bridge holds it weakly; otherwise the two keep each other alive.
class DesktopJavaBridge final : public JavaBridge {
public:
    enum class UiThreadMode { Thread, Manual, Immediate };

    // A class that only has static object fields: the engine's classes, and any
    // class a test wants to stand in for.
    class StaticFieldClass final : public JavaClass {
    public:
        explicit StaticFieldClass(std::string className);

        std::string_view name() const override { return name_; }
        JavaResult<std::shared_ptr<JavaObject>> GetStaticObjectField(std::string_view field) override;

        // Adds the field or changes its value; nullptr stores Java null.
        void SetStaticObjectField(std::string field, std::shared_ptr<JavaObject> value);
        // Afterwards reading the field fails as a missing field does.
        void RemoveStaticObjectField(std::string_view field);

    private:
        std::string name_;
        mutable std::mutex mutex_;
        std::map<std::string, std::shared_ptr<JavaObject>, std::less<>> fields_;
    };

    using ClassFactory = std::function<std::shared_ptr<JavaClass>()>;

    explicit DesktopJavaBridge(UiThreadMode mode = UiThreadMode::Thread);
    ~DesktopJavaBridge() override;

    DesktopJavaBridge(const DesktopJavaBridge&) = delete;
    DesktopJavaBridge& operator=(const DesktopJavaBridge&) = delete;

    // Registers (or replaces) the class of that name. The factory runs at the first
    // FindClass of the name; the class it made is kept and returned from then on,
    // as a loaded Java class is. A factory that returns nullptr makes the lookup fail.
    void RegisterClass(std::string className, ClassFactory factory);
    // Registers an existing class object under its own name.
    void RegisterClass(std::shared_ptr<JavaClass> javaClass);
    // Afterwards FindClass of the name fails.
    void UnregisterClass(std::string_view className);

    JavaResult<std::shared_ptr<JavaClass>> FindClass(std::string_view className) override;
    JavaStatus RunOnUiThread(const std::shared_ptr<JavaObject>& activity, std::function<void()> task) override;

    // The stand-in activity that the engine classes publish at construction.
    const std::shared_ptr<JavaObject>& standInActivity() const { return standInActivity_; }
    // Sets "currentActivity" of both built-in engine classes; nullptr makes the
    // activity absent, as it is on a phone before the engine has one.
    void SetCurrentActivity(std::shared_ptr<JavaObject> activity);
    // The built-in engine classes, for tests that shape their fields. They stay the
    // bridge's even when a test registers other classes under their names.
    const std::shared_ptr<StaticFieldClass>& enginePlayerClass() const { return enginePlayerClass_; }
    const std::shared_ptr<StaticFieldClass>& engineActivityClass() const { return engineActivityClass_; }

    UiThreadMode uiThreadMode() const { return mode_; }
    // Manual mode: runs posted tasks on the calling thread until none is left
    // (including tasks they post) and returns how many ran. Other modes: returns 0.
    std::size_t PumpUiThread();
    // Thread mode: blocks until every task posted so far has run. Other modes: returns at once.
    void WaitUntilUiThreadIdle();
    // Tasks posted and not yet run.
    std::size_t PendingUiTasks() const;
    // True while the calling thread runs a UI-thread task of this bridge.
    bool IsUiThread() const;

private:
    struct Entry {
        ClassFactory factory;
        std::shared_ptr<JavaClass> loaded;
    };

    void RunTask(const std::function<void()>& task);
    // Runs queued tasks on the calling thread until none is left; 0 when a drain is
    // already under way.
    std::size_t DrainQueue();
    void ThreadLoop();

    const UiThreadMode mode_;
    std::shared_ptr<JavaObject> standInActivity_;
    std::shared_ptr<StaticFieldClass> enginePlayerClass_;
    std::shared_ptr<StaticFieldClass> engineActivityClass_;

    mutable std::mutex classesMutex_;
    std::map<std::string, Entry, std::less<>> classes_;

    mutable std::mutex tasksMutex_;
    std::condition_variable tasksChanged_;
    std::deque<std::function<void()>> tasks_;
    bool running_{false};  // a task is being run; later posts queue behind it
    bool stopping_{false};
    std::thread uiThread_;
};

}  // namespace platform

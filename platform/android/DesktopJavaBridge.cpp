/*
 * Serves class lookups from a registry and runs posted tasks as the UI thread would. A lookup
 * returns the loaded class or runs its factory once and stores the result. RunOnUiThread puts a
 * task in one queue, which ThreadLoop empties in Thread mode and DrainQueue in the other two; both
 * run tasks through RunTask, outside the lock. The registry and the queue have separate mutexes,
 * so a task or a factory may call back into the bridge.
 */
#include "platform/android/DesktopJavaBridge.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace platform {

namespace {

// The bridge whose UI-thread task the current thread is running, if any.
thread_local const DesktopJavaBridge* runningUiBridge{nullptr};

// Marks the current thread as running a task of the given bridge. The previous value is restored
// instead of null, so when a task of one bridge pumps another, the first is again the running one
// afterwards.
class UiThreadScope {
public:
    explicit UiThreadScope(const DesktopJavaBridge* bridge) : previous_{runningUiBridge} { runningUiBridge = bridge; }
    ~UiThreadScope() { runningUiBridge = previous_; }
    UiThreadScope(const UiThreadScope&) = delete;
    UiThreadScope& operator=(const UiThreadScope&) = delete;

private:
    const DesktopJavaBridge* previous_;
};

}  // namespace

DesktopJavaBridge::StaticFieldClass::StaticFieldClass(std::string className) : name_{std::move(className)} {}

JavaResult<std::shared_ptr<JavaObject>> DesktopJavaBridge::StaticFieldClass::GetStaticObjectField(
    std::string_view field) {
    std::lock_guard lock{mutex_};
    auto it = fields_.find(field);
    if (it == fields_.end()) {
        return runtime::Error{"java.lang.NoSuchFieldError: " + std::string{field}};
    }
    // A stored null is returned as a success holding nullptr; only a field that is absent gives
    // the error.
    return it->second;
}

void DesktopJavaBridge::StaticFieldClass::SetStaticObjectField(std::string field, std::shared_ptr<JavaObject> value) {
    std::lock_guard lock{mutex_};
    fields_[std::move(field)] = std::move(value);
}

void DesktopJavaBridge::StaticFieldClass::RemoveStaticObjectField(std::string_view field) {
    std::lock_guard lock{mutex_};
    auto it = fields_.find(field);
    if (it != fields_.end()) {
        fields_.erase(it);
    }
}

DesktopJavaBridge::DesktopJavaBridge(UiThreadMode mode)
    : mode_{mode},
      standInActivity_{std::make_shared<JavaObject>(std::string{kEngineActivityClassName})},
      enginePlayerClass_{std::make_shared<StaticFieldClass>(std::string{kEnginePlayerClassName})},
      engineActivityClass_{std::make_shared<StaticFieldClass>(std::string{kEngineActivityClassName})} {
    for (const auto& engineClass : {enginePlayerClass_, engineActivityClass_}) {
        engineClass->SetStaticObjectField(std::string{kCurrentActivityField}, standInActivity_);
        engineClass->SetStaticObjectField(std::string{kPlayerActivityField}, standInActivity_);
        RegisterClass(engineClass);
    }
    if (mode_ == UiThreadMode::Thread) {
        uiThread_ = std::thread{[this] { ThreadLoop(); }};
    }
}

DesktopJavaBridge::~DesktopJavaBridge() {
    {
        std::lock_guard lock{tasksMutex_};
        // Set under the mutex, so the UI thread cannot check its wait condition, miss the change
        // and then sleep through the notification. A task already running is not interrupted; the
        // join waits for it.
        stopping_ = true;
        tasks_.clear();
    }
    tasksChanged_.notify_all();
    if (uiThread_.joinable()) {
        uiThread_.join();
    }
}

void DesktopJavaBridge::RegisterClass(std::string className, ClassFactory factory) {
    std::lock_guard lock{classesMutex_};
    // Replacing the whole entry also drops a class already loaded under this name, so the next
    // lookup runs the new factory. Callers that hold the old class keep it.
    classes_[std::move(className)] = Entry{std::move(factory), nullptr};
}

void DesktopJavaBridge::RegisterClass(std::shared_ptr<JavaClass> javaClass) {
    if (!javaClass) {
        return;
    }
    // The name is copied first because javaClass is moved into the entry below.
    std::string className{javaClass->name()};
    std::lock_guard lock{classesMutex_};
    classes_[std::move(className)] = Entry{nullptr, std::move(javaClass)};
}

void DesktopJavaBridge::UnregisterClass(std::string_view className) {
    std::lock_guard lock{classesMutex_};
    auto it = classes_.find(className);
    if (it != classes_.end()) {
        classes_.erase(it);
    }
}

JavaResult<std::shared_ptr<JavaClass>> DesktopJavaBridge::FindClass(std::string_view className) {
    ClassFactory factory;
    {
        std::lock_guard lock{classesMutex_};
        auto it = classes_.find(className);
        if (it == classes_.end()) {
            return runtime::Error{"java.lang.ClassNotFoundException: " + std::string{className}};
        }
        if (it->second.loaded) {
            return it->second.loaded;
        }
        // Copied, because the entry may be replaced or erased while the factory runs without the
        // lock.
        factory = it->second.factory;
    }
    // The factory runs outside the lock: it may itself look classes up.
    std::shared_ptr<JavaClass> made = factory ? factory() : nullptr;
    if (!made) {
        return runtime::Error{"java.lang.NoClassDefFoundError: " + std::string{className}};
    }
    std::lock_guard lock{classesMutex_};
    // The earlier iterator may be stale by now, so the name is looked up again; a class
    // unregistered while its factory ran is reported as not found.
    auto it = classes_.find(className);
    if (it == classes_.end()) {
        return runtime::Error{"java.lang.ClassNotFoundException: " + std::string{className}};
    }
    if (!it->second.loaded) {
        // Two first lookups may race; the class made first is the one kept.
        it->second.loaded = std::move(made);
    }
    return it->second.loaded;
}

JavaStatus DesktopJavaBridge::RunOnUiThread(const std::shared_ptr<JavaObject>& activity, std::function<void()> task) {
    if (!activity) {
        return runtime::Error{"java.lang.NullPointerException: runOnUiThread called on a null activity"};
    }
    if (!task) {
        return runtime::Error{"java.lang.NullPointerException: runOnUiThread called without a task"};
    }
    {
        std::lock_guard lock{tasksMutex_};
        if (stopping_) {
            return runtime::Error{"java.lang.IllegalStateException: the UI thread has stopped"};
        }
        tasks_.push_back(std::move(task));
    }
    tasksChanged_.notify_all();
    if (mode_ == UiThreadMode::Immediate) {
        // The first poster becomes the UI thread until the queue is empty; a task
        // posted meanwhile (also from inside a task) runs after the running one.
        DrainQueue();
    }
    return runtime::Ok();
}

void DesktopJavaBridge::SetCurrentActivity(std::shared_ptr<JavaObject> activity) {
    enginePlayerClass_->SetStaticObjectField(std::string{kCurrentActivityField}, activity);
    engineActivityClass_->SetStaticObjectField(std::string{kCurrentActivityField}, activity);
}

std::size_t DesktopJavaBridge::PumpUiThread() {
    if (mode_ != UiThreadMode::Manual) {
        return 0;
    }
    return DrainQueue();
}

// The first caller to set running_ runs the queue, and others return 0 at once. For example, if
// task A posts B in Immediate mode, the nested call returns 0, the outer loop runs B after A ends,
// and the outer count is 2.
std::size_t DesktopJavaBridge::DrainQueue() {
    {
        std::lock_guard lock{tasksMutex_};
        if (running_) {
            // Another drain (or this one, re-entered from a task) runs the queue.
            return 0;
        }
        running_ = true;
    }
    std::size_t ran{0};
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard lock{tasksMutex_};
            if (tasks_.empty()) {
                // Cleared under the same lock that found the queue empty. A task posted before
                // this point is taken by this loop, and one posted after it finds running_ false,
                // so its poster can drain; no task is stranded between the two.
                running_ = false;
                break;
            }
            next = std::move(tasks_.front());
            tasks_.pop_front();
        }
        RunTask(next);
        ++ran;
    }
    tasksChanged_.notify_all();
    return ran;
}

void DesktopJavaBridge::WaitUntilUiThreadIdle() {
    // A task that waited here for its own thread would never return, since running_ stays true
    // until that task ends.
    if (mode_ != UiThreadMode::Thread || IsUiThread()) {
        return;
    }
    std::unique_lock lock{tasksMutex_};
    // An empty queue is not enough: the last task is taken off before it runs, so running_ must be
    // false as well. Stopping also ends the wait.
    tasksChanged_.wait(lock, [this] { return stopping_ || (tasks_.empty() && !running_); });
}

std::size_t DesktopJavaBridge::PendingUiTasks() const {
    std::lock_guard lock{tasksMutex_};
    return tasks_.size();
}

bool DesktopJavaBridge::IsUiThread() const { return runningUiBridge == this; }

void DesktopJavaBridge::RunTask(const std::function<void()>& task) {
    UiThreadScope scope{this};
    // A task that throws must not take the UI thread down with it, as on the phone
    // where the exception is reported and the looper goes on.
    try {
        task();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string{"UI thread task failed: "} + e.what());
    } catch (...) {
        engine::Log::Error("UI thread task failed");
    }
}

void DesktopJavaBridge::ThreadLoop() {
    std::unique_lock lock{tasksMutex_};
    for (;;) {
        tasksChanged_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        // Tested before the queue is touched, because the destructor empties it and front() on an
        // empty deque is undefined.
        if (stopping_) {
            return;
        }
        std::function<void()> next = std::move(tasks_.front());
        tasks_.pop_front();
        // Set before the lock is released; otherwise a waiter could see the empty queue and take
        // the thread for idle while this task is still to run.
        running_ = true;
        lock.unlock();
        RunTask(next);
        lock.lock();
        running_ = false;
        tasksChanged_.notify_all();
    }
}

}  // namespace platform

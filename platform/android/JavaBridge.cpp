/*
 * Keeps one process-wide bridge behind a mutex, counts attached threads and looks up the current
 * activity through the bridge's own FindClass. Current hands out a shared pointer copied under the
 * lock, so a caller's bridge stays alive even if SetCurrent replaces it meanwhile.
 */
#include "platform/android/JavaBridge.h"

#include <mutex>

namespace platform {

namespace {

struct CurrentBridge {
    std::mutex mutex;
    std::shared_ptr<JavaBridge> bridge;
};

CurrentBridge& Holder() {
    static CurrentBridge holder;
    return holder;
}

}  // namespace

JavaStatus JavaBridge::AttachCurrentThread() {
    ++attachedThreads_;
    return {};
}

void JavaBridge::DetachCurrentThread() { --attachedThreads_; }

std::shared_ptr<JavaObject> JavaBridge::CurrentActivity() {
    // A failed lookup and a successful one holding null both end as null here.
    auto playerClass = FindClass(kEnginePlayerClassName);
    if (!playerClass || !playerClass.value()) {
        return nullptr;
    }
    auto activity = playerClass.value()->GetStaticObjectField(kCurrentActivityField);
    if (!activity) {
        return nullptr;
    }
    return activity.value();
}

std::shared_ptr<JavaBridge> JavaBridge::Current() {
    CurrentBridge& holder = Holder();
    std::lock_guard lock{holder.mutex};
    return holder.bridge;
}

void JavaBridge::SetCurrent(std::shared_ptr<JavaBridge> bridge) {
    CurrentBridge& holder = Holder();
    std::lock_guard lock{holder.mutex};
    holder.bridge = std::move(bridge);
}

}  // namespace platform

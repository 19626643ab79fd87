#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace HBX_SDK_ANDROID {

// One listener slot of the link: holds at most one callable; assigning replaces
// it and assigning an empty callable clears it. The application assigns on the main
// thread while the plugin invokes on its own threads, so the slot is guarded by a
// lock; the listener itself runs outside the lock (it may reassign slots), with the
// callable it had when the call began. So a listener that was replaced may still
// be finishing a call on a plugin thread after the assignment returns; listeners
// that capture an owner guard its lifetime themselves (a weak handle). Waiting for
// such calls here could deadlock against the manager's queue lock. Invoking copies
// a shared pointer, not the callable, so the hot EEG path does not allocate here.
template <typename Callback>
class ListenerSlot {
public:
    void Set(Callback callback) {
        std::shared_ptr<const Callback> next;
        if (callback) {
            next = std::make_shared<const Callback>(std::move(callback));
        }
        std::lock_guard lock{mutex_};
        callback_ = std::move(next);
    }

    bool IsEmpty() const {
        std::lock_guard lock{mutex_};
        return callback_ == nullptr;
    }

    // Calls the listener when one is set; true when it ran.
    template <typename... Args>
    bool Invoke(Args&&... args) const {
        std::shared_ptr<const Callback> current;
        {
            std::lock_guard lock{mutex_};
            current = callback_;
        }
        if (!current) {
            return false;
        }
        (*current)(std::forward<Args>(args)...);
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Callback> callback_{};
};

}  // namespace HBX_SDK_ANDROID

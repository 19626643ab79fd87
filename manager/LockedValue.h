#pragma once

#include <mutex>
#include <utility>

// A value that a plugin thread stores and the main thread reads (a text, a
// small record). Every load and store takes the value's own lock, so a reader
// gets either the old or the new value whole. Safe from any thread.
template <class T>
class LockedValue {
public:
    LockedValue() = default;
    explicit LockedValue(T initial) : value_(std::move(initial)) {}
    LockedValue(const LockedValue&) = delete;
    LockedValue& operator=(const LockedValue&) = delete;

    T Load() const {
        std::lock_guard lock{mutex_};
        return value_;
    }
    void Store(T value) {
        std::lock_guard lock{mutex_};
        value_ = std::move(value);
    }
    // Reads the value under the lock without copying it out.
    template <class F>
    auto Read(F&& reader) const {
        std::lock_guard lock{mutex_};
        return std::forward<F>(reader)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

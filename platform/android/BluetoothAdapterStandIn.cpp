#include "platform/android/BluetoothAdapterStandIn.h"

#include <utility>
#include <vector>

namespace platform {

BluetoothAdapterStandIn::BluetoothAdapterStandIn(bool enabled) : enabled_{enabled} {}

bool BluetoothAdapterStandIn::isEnabled() const {
    std::lock_guard lock{mutex_};
    return enabled_;
}

bool BluetoothAdapterStandIn::enable() {
    SetEnabled(true);
    return true;
}

BluetoothAdapter::ListenerId BluetoothAdapterStandIn::AddStateListener(StateListener listener) {
    std::lock_guard lock{mutex_};
    ListenerId id{nextId_++};
    listeners_.emplace(id, std::move(listener));
    return id;
}

void BluetoothAdapterStandIn::RemoveStateListener(ListenerId id) {
    std::lock_guard lock{mutex_};
    listeners_.erase(id);
}

void BluetoothAdapterStandIn::SetEnabled(bool enabled) {
    {
        std::lock_guard lock{mutex_};
        if (enabled_ == enabled) {
            return;
        }
        enabled_ = enabled;
        undelivered_.push_back(enabled);
    }
    Deliver();
}

void BluetoothAdapterStandIn::Deliver() {
    // Listeners run outside the lock so that they may read or switch the adapter.
    // Only one thread delivers at a time, so every listener hears the changes in
    // the order they were made; a change made meanwhile is delivered by the thread
    // already delivering.
    std::unique_lock lock{mutex_};
    if (delivering_) {
        return;
    }
    delivering_ = true;
    while (!undelivered_.empty()) {
        bool state{undelivered_.front()};
        undelivered_.pop_front();
        std::vector<StateListener> snapshot;
        snapshot.reserve(listeners_.size());
        for (const auto& [id, listener] : listeners_) {
            snapshot.push_back(listener);
        }
        lock.unlock();
        for (const auto& listener : snapshot) {
            if (listener) {
                listener(state);
            }
        }
        lock.lock();
    }
    delivering_ = false;
}

}  // namespace platform

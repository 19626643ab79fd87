#pragma once

#include <deque>
#include <map>
#include <mutex>

#include "platform/android/BluetoothAdapter.h"

namespace platform {

// The desktop stand-in for the phone's Bluetooth adapter: a switch that a person,
// the automation driver or a test turns off and on. Safe to use from any thread.
class BluetoothAdapterStandIn final : public BluetoothAdapter {
public:
    explicit BluetoothAdapterStandIn(bool enabled = true);

    bool isEnabled() const override;
    // Always accepted: the stand-in switches on at once.
    bool enable() override;
    ListenerId AddStateListener(StateListener listener) override;
    void RemoveStateListener(ListenerId id) override;

    // Switches the radio; the listeners hear only real changes.
    void SetEnabled(bool enabled);

private:
    void Deliver();

    mutable std::mutex mutex_;
    bool enabled_;
    ListenerId nextId_{1};
    std::map<ListenerId, StateListener> listeners_;
    // Changes not yet delivered, oldest first; one thread at a time delivers them.
    std::deque<bool> undelivered_;
    bool delivering_{false};
};

}  // namespace platform

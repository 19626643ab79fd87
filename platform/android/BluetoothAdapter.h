#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// The phone's Bluetooth adapter: whether the radio is on, a request to switch it
// on, and notification when its state changes. On the desktop the stand-in
// BluetoothAdapterStandIn is switched by a person or a test; the virtual headband
// reads it for the Bluetooth state it reports. Safe to use from any thread.
class BluetoothAdapter {
public:
    using StateListener = std::function<void(bool enabled)>;
    using ListenerId = std::uint64_t;

    virtual ~BluetoothAdapter() = default;

    virtual bool isEnabled() const = 0;
    // Asks the adapter to switch on (Android: BluetoothAdapter.enable()); true when
    // the request was accepted. The state change is reported to the listeners.
    virtual bool enable() = 0;

    // Listeners hear every change of the state, in the order the changes happened,
    // on the thread that caused the change. A listener may switch the adapter again;
    // that change is reported after the current one.
    virtual ListenerId AddStateListener(StateListener listener) = 0;
    virtual void RemoveStateListener(ListenerId id) = 0;

    // The process-wide adapter: the one set, or else one desktop stand-in, switched on,
    // made at the first call.
    static std::shared_ptr<BluetoothAdapter> Current();
    // Replaces the process-wide adapter; nullptr returns to the default stand-in.
    static void SetCurrent(std::shared_ptr<BluetoothAdapter> adapter);
};

}  // namespace platform

#pragma once

namespace engine {

// The monotonic clock the engine takes its frame times from. Injected into the Engine: the desktop host uses
// SteadyClock, tests and the headless host a VirtualClock. Nothing else in the program reads a global clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin; never decreases.
    virtual double Now() const = 0;
    // Called by the engine at the start of each frame, before it reads Now().
    virtual void BeginFrame() {}
};

}  // namespace engine

#pragma once

#include <chrono>

namespace engine {

// The calendar clock, "now" in UTC and local time. Injected into the Engine like the frame clock, so tests can fix
// the date: SystemWallClock on the desktop, FixedWallClock in tests and demos.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~WallClock() = default;
    virtual TimePoint UtcNow() const = 0;
    // Minutes to add to UTC for local time at `utc` (for example 60 for UTC+1).
    virtual int UtcOffsetMinutes(TimePoint utc) const = 0;

    // Local time as a time point shifted by the offset (a "local clock reading", not an instant).
    TimePoint LocalNow() const {
        const TimePoint utc = UtcNow();
        return utc + std::chrono::minutes{UtcOffsetMinutes(utc)};
    }
};

}  // namespace engine

#pragma once

#include <chrono>
#include <memory>

#include "engine/core/WallClock.h"
#include "runtime/DateTime.h"

namespace HBX_SDK_ANDROID {

// The calendar clock of the link: the creation time that names the client log,
// the stamps of its lines and the interval between 200 ms blocks. The link reads
// it on plugin threads, so it does not go through the main-thread engine facades:
// whoever starts the link hands it the engine's wall clock (the manager does, when
// it takes its place), and tests hand it a fixed one.
//
// A link that was given no clock is a wiring fault, not a state to live with: it
// logs a warning (once, until a clock is given) and reads the system's calendar
// through SystemClockFallback, so the fault shows and the link still works.
// Safe to use from any thread; Now allocates nothing.
class LinkClock {
public:
    struct Reading {
        std::chrono::system_clock::time_point utc{};
        // Minutes to add to UTC for local time.
        int utcOffsetMinutes{0};
    };

    static constexpr const char* kNoClockWarning{
        "HBX DLL LinkClock: no clock was given to the link; reading the system clock"};

    static Reading Now();
    // Reads `clock` from now on; it must be safe to read from any thread. nullptr
    // takes the clock away, as at the start of the process.
    static void UseWallClock(std::shared_ptr<const engine::WallClock> clock);
    // True while a clock is given; the second form, while it is `clock`.
    static bool HasWallClock();
    static bool Uses(const engine::WallClock& clock);
    // What a link without a clock reads: the system's calendar and time zone.
    static const engine::WallClock& SystemClockFallback();

    static runtime::DateTime Local(const Reading& reading);
    static runtime::DateTime Utc(const Reading& reading);
};

}  // namespace HBX_SDK_ANDROID

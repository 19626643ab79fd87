#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/WallClock.h"
#include "runtime/DateTime.h"

namespace HBX_SDK_ANDROID {

// The calendar clock of the link: the creation time that names the client log,
// the stamps of its lines and the interval between 200 ms blocks. The link reads
// it on plugin threads, so it does not go through the main-thread engine facades:
// the application hands it the engine's wall clock at start (UseWallClock), tests
// set a source of their own. Until then it reads the system's wall clock.
// Safe to use from any thread.
class LinkClock {
public:
    struct Reading {
        std::chrono::system_clock::time_point utc{};
        // Minutes to add to UTC for local time.
        int utcOffsetMinutes{0};
    };

    static Reading Now();
    // Replaces the source of Now(); an empty function returns to the system's wall clock.
    static void SetSource(std::function<Reading()> source);
    // Reads `clock` from now on; it must be safe to read from any thread.
    static void UseWallClock(std::shared_ptr<const engine::WallClock> clock);

    static runtime::DateTime Local(const Reading& reading);
    static runtime::DateTime Utc(const Reading& reading);
};

}  // namespace HBX_SDK_ANDROID

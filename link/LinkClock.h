#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace HBX_SDK_ANDROID {

// The wall clock of the link: the creation time that names the client log, the
// stamps of its lines and the interval between 200 ms blocks. It is a seam so that
// tests fix the time; by default it reads the system clock and the local zone.
// Safe to use from any thread.
class LinkClock {
public:
    struct Reading {
        std::chrono::system_clock::time_point utc{};
        // Local time minus UTC at that moment.
        std::chrono::seconds localOffset{0};
    };

    static Reading Now();
    // Replaces the source of Now(); an empty function returns to the system clock.
    static void SetSource(std::function<Reading()> source);

    // The class library's tick count (100 ns units since 0001-01-01) of the local time.
    static std::int64_t LocalTicks(const Reading& reading);
    // The UTC time in the en-US general date-and-time form, "12/22/2026 11:20:31 PM".
    static std::string GeneralUtcText(const Reading& reading);
    // Milliseconds from `earlier` to `later`, with the fraction.
    static double MillisecondsBetween(const Reading& earlier, const Reading& later);
};

}  // namespace HBX_SDK_ANDROID

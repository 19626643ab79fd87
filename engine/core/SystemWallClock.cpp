/*
 * Reads system time and takes the zone offset for the given instant, so daylight saving counts.
 */
#include "engine/core/SystemWallClock.h"

#include <ctime>

namespace engine {

WallClock::TimePoint SystemWallClock::UtcNow() const { return std::chrono::system_clock::now(); }

int SystemWallClock::UtcOffsetMinutes(TimePoint utc) const {
    const std::time_t t = std::chrono::system_clock::to_time_t(utc);
    std::tm local{};
    localtime_r(&t, &local);
    // Seconds east of UTC become minutes: -12600 gives -210.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace engine

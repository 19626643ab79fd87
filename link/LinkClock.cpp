/*
 * Answers time requests from one process-wide holder that pairs the current clock with a mutex and
 * a warn-once flag. UseWallClock swaps the clock under the mutex; Now copies the shared pointer
 * under the same mutex and reads the time after releasing it. Local and Utc turn a finished
 * Reading into calendar values without touching the holder.
 */
#include "link/LinkClock.h"

#include <atomic>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/SystemWallClock.h"

namespace HBX_SDK_ANDROID {

namespace {

struct ClockHolder {
    std::mutex mutex;
    std::shared_ptr<const engine::WallClock> clock;
    // Set once the missing clock has been reported; cleared when a clock is given.
    std::atomic<bool> reported{false};
};

ClockHolder& Holder() {
    static ClockHolder holder;
    return holder;
}

LinkClock::Reading Read(const engine::WallClock& clock) {
    LinkClock::Reading reading;
    reading.utc = clock.UtcNow();
    // The offset is asked for the instant just read, so both fields describe the same moment even
    // around a daylight-saving change.
    reading.utcOffsetMinutes = clock.UtcOffsetMinutes(reading.utc);
    return reading;
}

}  // namespace

LinkClock::Reading LinkClock::Now() {
    ClockHolder& holder = Holder();
    std::shared_ptr<const engine::WallClock> clock;
    {
        std::lock_guard lock{holder.mutex};
        // The copy keeps the clock alive if another thread replaces it during the read.
        clock = holder.clock;
    }
    if (clock) {
        return Read(*clock);
    }
    // exchange returns the previous value, so of several threads arriving here together just one
    // sees false and logs.
    if (!holder.reported.exchange(true)) {
        engine::Log::Warning(kNoClockWarning);
    }
    return Read(SystemClockFallback());
}

void LinkClock::UseWallClock(std::shared_ptr<const engine::WallClock> clock) {
    ClockHolder& holder = Holder();
    const bool given{clock != nullptr};
    {
        std::lock_guard lock{holder.mutex};
        holder.clock = std::move(clock);
    }
    if (given) {
        holder.reported.store(false);
    }
}

bool LinkClock::HasWallClock() {
    ClockHolder& holder = Holder();
    std::lock_guard lock{holder.mutex};
    return holder.clock != nullptr;
}

bool LinkClock::Uses(const engine::WallClock& clock) {
    ClockHolder& holder = Holder();
    std::lock_guard lock{holder.mutex};
    return holder.clock.get() == &clock;
}

const engine::WallClock& LinkClock::SystemClockFallback() {
    static const engine::SystemWallClock systemClock;
    return systemClock;
}

runtime::DateTime LinkClock::Local(const Reading& reading) {
    return runtime::DateTime::FromTimePoint(reading.utc, reading.utcOffsetMinutes);
}

runtime::DateTime LinkClock::Utc(const Reading& reading) { return runtime::DateTime::FromUtcTimePoint(reading.utc); }

}  // namespace HBX_SDK_ANDROID

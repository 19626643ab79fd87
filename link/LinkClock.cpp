#include "link/LinkClock.h"

#include <mutex>

#include "engine/core/SystemWallClock.h"

namespace HBX_SDK_ANDROID {

namespace {

struct ClockSource {
    std::mutex mutex;
    std::function<LinkClock::Reading()> source;
};

ClockSource& Source() {
    static ClockSource holder;
    return holder;
}

LinkClock::Reading Read(const engine::WallClock& clock) {
    LinkClock::Reading reading;
    reading.utc = clock.UtcNow();
    reading.utcOffsetMinutes = clock.UtcOffsetMinutes(reading.utc);
    return reading;
}

}  // namespace

LinkClock::Reading LinkClock::Now() {
    std::function<Reading()> source;
    {
        ClockSource& holder = Source();
        std::lock_guard lock{holder.mutex};
        source = holder.source;
    }
    if (source) {
        return source();
    }
    static const engine::SystemWallClock systemClock;
    return Read(systemClock);
}

void LinkClock::SetSource(std::function<Reading()> source) {
    ClockSource& holder = Source();
    std::lock_guard lock{holder.mutex};
    holder.source = std::move(source);
}

void LinkClock::UseWallClock(std::shared_ptr<const engine::WallClock> clock) {
    if (!clock) {
        SetSource({});
        return;
    }
    SetSource([clock = std::move(clock)] { return Read(*clock); });
}

runtime::DateTime LinkClock::Local(const Reading& reading) {
    return runtime::DateTime::FromTimePoint(reading.utc, reading.utcOffsetMinutes);
}

runtime::DateTime LinkClock::Utc(const Reading& reading) { return runtime::DateTime::FromUtcTimePoint(reading.utc); }

}  // namespace HBX_SDK_ANDROID

/*
 * Computes the time as a stored base plus, while a clock is followed, the seconds that clock has
 * moved since a stored origin.
 */
#include "engine/core/FixedWallClock.h"

namespace engine {

WallClock::TimePoint FixedWallClock::UtcNow() const {
    const TimePoint base{std::chrono::system_clock::duration{utcTicks_.load()}};
    if (!follow_) {
        return base;
    }
    const std::chrono::duration<double> moved{follow_->Now() - followOrigin_.load()};
    return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(moved);
}

void FixedWallClock::Set(TimePoint utc) {
    utcTicks_.store(utc.time_since_epoch().count());
    if (follow_) {
        followOrigin_.store(follow_->Now());
    }
}

// Shifts only the base, so time already gained from a followed clock stays added.
void FixedWallClock::Advance(std::chrono::system_clock::duration by) { utcTicks_.fetch_add(by.count()); }

void FixedWallClock::Follow(std::shared_ptr<const Clock> clock) {
    // Read through the old clock before it is replaced, so the reported time does not jump.
    const TimePoint now = UtcNow();
    follow_ = std::move(clock);
    utcTicks_.store(now.time_since_epoch().count());
    followOrigin_.store(follow_ ? follow_->Now() : 0.0);
}

}  // namespace engine

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/WallClock.h"

namespace engine {

// A calendar clock set by hand, for tests and the headless demo. It stands still, unless it follows a frame clock,
// in which case it moves with it from the moment Follow was called. Set on the main thread, read from any.
class FixedWallClock final : public WallClock {
public:
    explicit FixedWallClock(TimePoint utc = {}, int utcOffsetMinutes = 0)
        : utcTicks_{utc.time_since_epoch().count()}, offsetMinutes_{utcOffsetMinutes} {}

    TimePoint UtcNow() const override;
    int UtcOffsetMinutes(TimePoint) const override { return offsetMinutes_.load(); }

    void Set(TimePoint utc);
    void SetUtcOffsetMinutes(int minutes) { offsetMinutes_.store(minutes); }
    void Advance(std::chrono::system_clock::duration by);
    // Call before other threads read the clock.
    void Follow(std::shared_ptr<const Clock> clock);

private:
    std::atomic<std::int64_t> utcTicks_;
    std::atomic<int> offsetMinutes_;
    std::shared_ptr<const Clock> follow_;
    std::atomic<double> followOrigin_{0.0};
};

}  // namespace engine

#pragma once

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/WallClock.h"

namespace engine {

// A calendar clock set by hand, for tests and the headless demo. It stands still, unless it follows a frame clock,
// in which case it moves with it from the moment Follow was called.
class FixedWallClock final : public WallClock {
public:
    explicit FixedWallClock(TimePoint utc = {}, int utcOffsetMinutes = 0) : utc_{utc}, offsetMinutes_{utcOffsetMinutes} {}

    TimePoint UtcNow() const override;
    int UtcOffsetMinutes(TimePoint) const override { return offsetMinutes_; }

    void Set(TimePoint utc) { utc_ = utc; }
    void SetUtcOffsetMinutes(int minutes) { offsetMinutes_ = minutes; }
    void Advance(std::chrono::system_clock::duration by) { utc_ += by; }
    void Follow(std::shared_ptr<const Clock> clock);

private:
    TimePoint utc_;
    int offsetMinutes_;
    std::shared_ptr<const Clock> follow_;
    double followOrigin_{0.0};
};

}  // namespace engine

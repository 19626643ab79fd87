#include "engine/core/FixedWallClock.h"

namespace engine {

WallClock::TimePoint FixedWallClock::UtcNow() const {
    if (!follow_) {
        return utc_;
    }
    const std::chrono::duration<double> moved{follow_->Now() - followOrigin_};
    return utc_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(moved);
}

void FixedWallClock::Follow(std::shared_ptr<const Clock> clock) {
    utc_ = UtcNow();
    follow_ = std::move(clock);
    followOrigin_ = follow_ ? follow_->Now() : 0.0;
}

}  // namespace engine

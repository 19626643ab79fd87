/*
 * Runs a base clock at a changeable rate by starting a new straight line at each change.
 */
#include "sim/SpeedClock.h"

#include <algorithm>

namespace sim {

SpeedClock::SpeedClock(std::shared_ptr<const engine::Clock> base) : base_{std::move(base)} {
    baseOrigin_ = base_->Now();
    origin_ = baseOrigin_;
}

double SpeedClock::Now() const {
    const std::lock_guard lock{mutex_};
    return origin_ + (base_->Now() - baseOrigin_) * speed_;
}

void SpeedClock::SetSpeed(double factor) {
    const double clamped{std::clamp(factor, kMinSpeed, kMaxSpeed)};
    const std::lock_guard lock{mutex_};
    const double base{base_->Now()};
    // Banks the time passed at the old speed before the new one applies: 10 seconds at speed 1,
    // then 3 at speed 2, add up to 16.
    origin_ += (base - baseOrigin_) * speed_;
    baseOrigin_ = base;
    speed_ = clamped;
}

double SpeedClock::speed() const {
    const std::lock_guard lock{mutex_};
    return speed_;
}

}  // namespace sim

#include "engine/core/TimeKeeper.h"

#include <algorithm>

namespace engine {

TimeKeeper::TimeKeeper(double clockNow) : origin_{clockNow}, lastClock_{clockNow} {}

void TimeKeeper::BeginFrame(double clockNow) {
    const double elapsed = std::max(0.0, clockNow - lastClock_);
    lastClock_ = clockNow;
    ++frameCount_;
    unscaledDeltaTime_ = elapsed;
    unscaledTime_ += elapsed;
    // A long stall (a breakpoint, a paused host) counts as at most maximumDeltaTime, which also caps the number
    // of fixed steps a frame can owe.
    deltaTime_ = std::min(elapsed, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
}

bool TimeKeeper::FixedStepDue() const { return fixedDeltaTime_ > 0.0 && fixedTime_ + fixedDeltaTime_ <= time_ + 1e-9; }

void TimeKeeper::BeginFixedStep() {
    fixedTime_ += fixedDeltaTime_;
    ++fixedStepCount_;
    inFixedStep_ = true;
}

void TimeKeeper::EndFixedStep() { inFixedStep_ = false; }

void TimeKeeper::SetFixedDeltaTime(double seconds) {
    if (seconds > 0.0) {
        fixedDeltaTime_ = seconds;
    }
}

void TimeKeeper::SetMaximumDeltaTime(double seconds) {
    if (seconds > 0.0) {
        maximumDeltaTime_ = seconds;
    }
}

void TimeKeeper::SetTimeScale(double scale) { timeScale_ = std::max(0.0, scale); }

}  // namespace engine

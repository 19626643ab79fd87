#pragma once

#include "engine/core/Clock.h"

namespace engine {

// A clock that moves only when told: by `frameStepSeconds` at the start of every frame (0: never by itself) and by
// Advance. Tests and the headless host use it, so every run sees the same times. Main thread only.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double frameStepSeconds = 1.0 / 45.0) : frameStep_{frameStepSeconds} {}

    double Now() const override { return now_; }
    void BeginFrame() override { now_ += frameStep_; }

    void Advance(double seconds) {
        if (seconds > 0.0) {
            now_ += seconds;
        }
    }
    double frameStepSeconds() const { return frameStep_; }
    void SetFrameStepSeconds(double seconds) { frameStep_ = seconds < 0.0 ? 0.0 : seconds; }

private:
    double frameStep_;
    double now_{0.0};
};

}  // namespace engine

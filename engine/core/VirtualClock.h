#pragma once

#include <atomic>

#include "engine/core/Clock.h"

namespace engine {

// A clock that moves only when told: by `frameStepSeconds` at the start of every frame (0: never by itself) and by
// Advance. Tests and the headless host use it, so every run sees the same times. Moved by the main thread only;
// read from any thread (the virtual headband's plugin thread reads it), hence the atomics.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double frameStepSeconds = 1.0 / 45.0) : frameStep_{frameStepSeconds} {}

    double Now() const override { return now_.load(std::memory_order_acquire); }
    void BeginFrame() override { Advance(frameStep_.load(std::memory_order_relaxed)); }

    void Advance(double seconds) {
        if (seconds > 0.0) {
            now_.store(now_.load(std::memory_order_relaxed) + seconds, std::memory_order_release);
        }
    }
    double frameStepSeconds() const { return frameStep_.load(std::memory_order_relaxed); }
    void SetFrameStepSeconds(double seconds) { frameStep_.store(seconds < 0.0 ? 0.0 : seconds); }

private:
    std::atomic<double> frameStep_;
    std::atomic<double> now_{0.0};
};

}  // namespace engine

#pragma once

#include <cstdint>

namespace engine {

// The engine's frame times: advanced once per frame from the injected clock, read through the Time facade.
// Owned by the Engine. Main thread only.
class TimeKeeper {
public:
    static constexpr double kDefaultFixedDeltaTime = 0.02;
    static constexpr double kDefaultMaximumDeltaTime = 0.3333;

    explicit TimeKeeper(double clockNow);

    // Starts a frame at clock time `clockNow`: frame count, the clamped frame time and scaled/unscaled times.
    void BeginFrame(double clockNow);
    // Fixed steps due this frame: the fixed time is behind the frame time by at least one step.
    bool FixedStepDue() const;
    void BeginFixedStep();
    void EndFixedStep();

    std::int64_t frameCount() const { return frameCount_; }
    // During a fixed step: the fixed step and fixed time; otherwise the frame's.
    double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    double unscaledDeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : unscaledDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double frameTime() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    std::int64_t fixedStepCount() const { return fixedStepCount_; }
    double realtimeSinceStartup(double clockNow) const { return clockNow - origin_; }
    bool inFixedTimeStep() const { return inFixedStep_; }

    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(double seconds);
    double maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(double seconds);
    double timeScale() const { return timeScale_; }
    void SetTimeScale(double scale);

private:
    double origin_;
    double lastClock_;
    std::int64_t frameCount_{0};
    double deltaTime_{0.0};
    double unscaledDeltaTime_{0.0};
    double time_{0.0};
    double unscaledTime_{0.0};
    double fixedTime_{0.0};
    std::int64_t fixedStepCount_{0};
    bool inFixedStep_{false};
    double fixedDeltaTime_{kDefaultFixedDeltaTime};
    double maximumDeltaTime_{kDefaultMaximumDeltaTime};
    double timeScale_{1.0};
};

}  // namespace engine

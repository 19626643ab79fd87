#pragma once

#include <memory>
#include <mutex>

#include "engine/core/Clock.h"

namespace sim {

// The virtual headband's time line: the engine's clock run faster (or slower) by a factor, so that a replayed
// session can be played back in less than its own time. The factor changes without a jump: from the moment it
// changes, the time moves on from where it was at the new rate. Read from any thread (the plugin thread follows
// it), changed from any thread.
class SpeedClock final : public engine::Clock {
public:
    static constexpr double kMinSpeed{0.1};
    static constexpr double kMaxSpeed{100.0};

    explicit SpeedClock(std::shared_ptr<const engine::Clock> base);

    double Now() const override;
    // Clamped to kMinSpeed..kMaxSpeed.
    void SetSpeed(double factor);
    double speed() const;

private:
    std::shared_ptr<const engine::Clock> base_;
    mutable std::mutex mutex_;
    double speed_{1.0};
    double baseOrigin_{0.0};  // the base clock's time at the last change
    double origin_{0.0};      // this clock's time at the last change
};

}  // namespace sim

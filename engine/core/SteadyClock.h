#pragma once

#include <chrono>

#include "engine/core/Clock.h"

namespace engine {

// The desktop clock: std::chrono::steady_clock, counted from the clock's creation.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    double Now() const override;

private:
    std::chrono::steady_clock::time_point origin_;
};

}  // namespace engine

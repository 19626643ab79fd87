#pragma once

#include <chrono>

#include "engine/core/Clock.h"

namespace sim::test {

// A clock a hundred times faster than real time (a minute in 0.6 s), for the plugin thread's real-time mode.
class FastClock final : public engine::Clock {
public:
    double Now() const override {
        return 100.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_{std::chrono::steady_clock::now()};
};

}  // namespace sim::test

/*
 * Measures elapsed seconds as a double: 1500 ms after construction, Now() gives about 1.5.
 */
#include "engine/core/SteadyClock.h"

namespace engine {

SteadyClock::SteadyClock() : origin_{std::chrono::steady_clock::now()} {}

double SteadyClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

}  // namespace engine

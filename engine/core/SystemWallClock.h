#pragma once

#include "engine/core/WallClock.h"

namespace engine {

// The operating system's calendar clock and time zone.
class SystemWallClock final : public WallClock {
public:
    TimePoint UtcNow() const override;
    int UtcOffsetMinutes(TimePoint utc) const override;
};

}  // namespace engine

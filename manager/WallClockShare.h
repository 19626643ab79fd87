#pragma once

#include <memory>

#include "engine/core/WallClock.h"

// Lends the engine's wall clock to the headband link, which reads the calendar
// on plugin threads (HBX_SDK_ANDROID::LinkClock). The engine keeps its clock as
// a reference of its own, so the link is handed a small clock that reads the
// engine's while the share stands and, once it is withdrawn (the manager goes
// with its engine), answers the last reading it gave instead of reaching into a
// clock that may be gone. The engine's clock must stay the same while shared
// (hosts set it before the first scene). Share and Withdraw on the main thread;
// the lent clock may be read from any thread.
class WallClockShare {
public:
    WallClockShare() = default;
    WallClockShare(const WallClockShare&) = delete;
    WallClockShare& operator=(const WallClockShare&) = delete;
    ~WallClockShare() { Withdraw(); }

    // The link reads `clock` from now on.
    void Share(engine::WallClock& clock);
    // The link has no clock any more, unless someone else gave it one since.
    void Withdraw();
    bool IsShared() const { return lent_ != nullptr; }

private:
    class Lent;
    std::shared_ptr<Lent> lent_;
};

#pragma once

#include <iosfwd>
#include <memory>

#include "engine/core/VirtualClock.h"
#include "platform/common/HostCore.h"

namespace platform {

// The host for tests and the headless demo: no window, the device's canvas
// composed at its full resolution and painted offscreen only for a screenshot
// (by the graphics the setup names: the program's QPainter services, or none
// in a test that paints nothing), and a virtual clock that moves by one
// frame's time per frame, so every run sees the same times. Frames run only
// when something asks for them: the --frames or --seconds of a plain run, or
// the driver's commands (advance, frames, tap, ...), which makes a scripted
// session deterministic. Main thread only.
class HeadlessHost {
public:
    // The frame rate used while the app has set none.
    static constexpr int DefaultFrameRate{45};
    // A plain run with neither --frames nor --seconds lasts this long.
    static constexpr double DefaultRunSeconds{2.0};

    explicit HeadlessHost(HostCore::Setup setup);
    ~HeadlessHost();

    // Runs until the end: the driver's "quit" or the end of its input, or the
    // frames or seconds of the options. Answers go to `out`. Returns the
    // process's exit code.
    int Run(std::istream& in, std::ostream& out);

    // One frame at the app's frame rate.
    void RunFrame();
    HostCore& core() { return *core_; }
    engine::VirtualClock& clock() { return *clock_; }

private:
    int Finish(std::ostream& out);

    std::shared_ptr<engine::VirtualClock> clock_;
    std::ostream* out_{nullptr};
    std::unique_ptr<HostCore> core_;
};

}  // namespace platform

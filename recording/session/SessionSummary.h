#pragma once

#include <array>
#include <string>

#include "runtime/DateTime.h"

// The values of a session file's summary block, taken once when the recording ends, so that the save writes the
// session it ends even when the panels have been reset or a new recording has started meanwhile. Plain value.
struct SessionSummary {
    // Averages in the order of the summary: attention, relaxation, mental workload, delta, theta, alpha, beta,
    // gamma.
    static constexpr int kAverages{8};

    runtime::DateTime saveDate{};
    runtime::DateTime timeStarted{};
    runtime::DateTime timeEnded{};
    runtime::DateTime firstData{};
    runtime::DateTime lastData{};
    float duration{0.0F};
    std::array<float, kAverages> averages{};
    // The forced end of a pausing application writes the times with milliseconds ("HH:mm:ss.fff", three decimals
    // of the duration); the multi-frame save with tenths.
    bool oneFrame{false};

    // Summary lines first..last (1 to 17), each ending with a line break, appended to `out`.
    void AppendLines(std::string& out, int first, int last) const;
    // The whole block, lines 1 to 17.
    std::string Text() const;
};

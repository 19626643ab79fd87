#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Clock.h"

// How well the headband's EEG blocks come through, for the link-quality readout: the blocks received per second
// against the rate the band sends (one block a second), the blocks missing, and how late each block reaches the
// screen, as the median and the 99th percentile over the last minute.
//
// The plugin gives a block no number and no time, so both are read from the arrivals. A block's place in the
// sequence is the previous block's plus the whole periods between their callbacks (at least one): a gap of two
// periods is one block missing. A block's delay is the time from its place on the stream's beat to the frame that
// took it from the manager's queue (and drew it): the wait from the plugin callback to that frame, plus any
// lateness of the callback itself against the beat (the band or the radio holding blocks back). The beat is the
// earliest any block of the last five minutes came, so a lateness that lasts longer than that becomes the new beat,
// and a delay that jumps by half a period or more reads as a block missing.
//
// Owned by the manager. BlockArrived may be called on any thread (the plugin's); everything else on the main
// thread. Once made it allocates nothing.
class LinkQuality {
public:
    static constexpr double kExpectedBlocksPerSecond{1.0};
    static constexpr double kRateWindowSeconds{10.0};
    static constexpr double kDelayWindowSeconds{60.0};
    static constexpr double kBeatWindowSeconds{300.0};
    // Room for the beat's window at ten times the band's rate (sim.speed); older blocks fall out first.
    static constexpr std::size_t kRecords{3072};

    struct Reading {
        bool receiving{false};  // a block arrived in this connection
        double blocksPerSecond{0.0};
        double expectedPerSecond{kExpectedBlocksPerSecond};
        double receivedPercent{0.0};
        int missingLastMinute{0};
        std::int64_t missingTotal{0};
        double delayMedianMs{0.0};
        double delayP99Ms{0.0};
    };

    LinkQuality();

    // The clock both ends read (the engine's); without one nothing is counted.
    void SetClock(std::shared_ptr<const engine::Clock> clock);
    // A new connection: everything starts afresh.
    void Reset();
    // The plugin called back with a block (any thread).
    void BlockArrived();
    // The main thread took the oldest block that arrived, in the frame that draws it.
    void BlockDrawn();
    Reading Read() const;

private:
    struct Record {
        double drawn{0.0};
        double phase{0.0};  // arrival minus the sequence number times the period
        double delay{0.0};
        int missingBefore{0};
    };

    double Now() const;
    const Record& At(std::size_t ago) const { return records_[(next_ + kRecords - 1 - ago) % kRecords]; }

    std::shared_ptr<const engine::Clock> clock_{};
    // Arrivals not yet drawn: written by the plugin thread under the lock.
    mutable std::mutex arrivalsMutex_;
    static constexpr std::size_t kPending{64};
    std::array<double, kPending> arrivals_{};
    std::size_t arrivalsFirst_{0};
    std::size_t arrivalsCount_{0};

    std::vector<Record> records_;
    std::size_t next_{0};
    std::size_t count_{0};
    bool started_{false};
    double firstDrawn_{0.0};
    double lastArrival_{0.0};
    std::int64_t sequence_{0};
    std::int64_t missingTotal_{0};
    mutable std::vector<double> scratch_;
};

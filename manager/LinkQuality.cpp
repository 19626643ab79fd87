/*
 * Times EEG blocks at two ends. The plugin's callback puts an arrival time into a small ring under
 * a lock, and the main thread takes the oldest one out when it draws the block. From that pair the
 * drawing side works out the block's sequence number, phase and delay, and keeps them in a second
 * ring that needs no lock because it stays on the main thread. Read walks that ring from the
 * newest record back and turns it into rates, gaps and percentiles.
 */
#include "manager/LinkQuality.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPeriod{1.0 / LinkQuality::kExpectedBlocksPerSecond};

// The nearest-rank percentile of `values`, which it reorders.
double Percentile(std::vector<double>& values, double fraction) {
    // The rank counts from one: 60 values give rank 30 (index 29) for 0.5 and rank 60, the
    // largest, for 0.99. The vector must not be empty, or the clamp's bounds would cross.
    const auto rank{static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())))};
    const std::size_t at{std::clamp<std::size_t>(rank, 1, values.size()) - 1};
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

}  // namespace

LinkQuality::LinkQuality() : records_(kRecords) { scratch_.reserve(kRecords); }

void LinkQuality::SetClock(std::shared_ptr<const engine::Clock> clock) {
    // The lock is for BlockArrived, which reads the clock pointer on the plugin's thread.
    const std::lock_guard lock{arrivalsMutex_};
    clock_ = std::move(clock);
}

double LinkQuality::Now() const { return clock_ ? clock_->Now() : 0.0; }

void LinkQuality::Reset() {
    {
        const std::lock_guard lock{arrivalsMutex_};
        arrivalsFirst_ = 0;
        arrivalsCount_ = 0;
    }
    next_ = 0;
    count_ = 0;
    started_ = false;
    sequence_ = 0;
    missingTotal_ = 0;
}

void LinkQuality::BlockArrived() {
    const std::lock_guard lock{arrivalsMutex_};
    if (!clock_) {
        return;
    }
    if (arrivalsCount_ == kPending) {
        // The main thread has not taken a block for a long while; the oldest arrival is forgotten.
        arrivalsFirst_ = (arrivalsFirst_ + 1) % kPending;
        --arrivalsCount_;
    }
    arrivals_[(arrivalsFirst_ + arrivalsCount_) % kPending] = clock_->Now();
    ++arrivalsCount_;
}

void LinkQuality::BlockDrawn() {
    double arrival{0.0};
    {
        const std::lock_guard lock{arrivalsMutex_};
        if (arrivalsCount_ == 0 || !clock_) {
            return;
        }
        arrival = arrivals_[arrivalsFirst_];
        arrivalsFirst_ = (arrivalsFirst_ + 1) % kPending;
        --arrivalsCount_;
    }
    const double drawn{Now()};
    int missing{0};
    if (!started_) {
        started_ = true;
        firstDrawn_ = drawn;
        sequence_ = 0;
    } else {
        const auto periods{static_cast<std::int64_t>(std::llround((arrival - lastArrival_) / kPeriod))};
        // Arrivals 2.1 s apart round to 2 periods, so one block is missing; arrivals 0.3 s apart
        // round to 0 and still advance by one.
        const std::int64_t step{std::max<std::int64_t>(1, periods)};
        missing = static_cast<int>(step - 1);
        missingTotal_ += missing;
        sequence_ += step;
    }
    lastArrival_ = arrival;
    const double phase{arrival - static_cast<double>(sequence_) * kPeriod};
    double beat{phase};
    for (std::size_t ago = 0; ago < count_; ++ago) {
        const Record& older{At(ago)};
        if (older.drawn < drawn - kBeatWindowSeconds) {
            break;
        }
        beat = std::min(beat, older.phase);
    }
    Record& record{records_[next_]};
    record.drawn = drawn;
    record.phase = phase;
    // With phases 10.0 and then 10.1 at sequence 2, the beat expects this block at 12.0; drawn at
    // 12.15, its delay is 0.15 s: 0.1 of late arrival and 0.05 of waiting.
    record.delay = drawn - (beat + static_cast<double>(sequence_) * kPeriod);
    record.missingBefore = missing;
    next_ = (next_ + 1) % kRecords;
    count_ = std::min(count_ + 1, kRecords);
}

LinkQuality::Reading LinkQuality::Read() const {
    Reading reading;
    if (!started_) {
        return reading;
    }
    reading.receiving = true;
    const double now{Now()};
    int received{0};
    scratch_.clear();
    for (std::size_t ago = 0; ago < count_; ++ago) {
        const Record& record{At(ago)};
        const double age{now - record.drawn};
        if (age >= kDelayWindowSeconds) {
            break;
        }
        if (age < kRateWindowSeconds) {
            ++received;
        }
        reading.missingLastMinute += record.missingBefore;
        scratch_.push_back(record.delay);
    }
    // A connection younger than the window is measured over the periods since its first block, that one included.
    const double periods{std::floor((now - firstDrawn_) / kPeriod + 1e-9) + 1.0};
    // At 3.5 s after the first draw, periods is 4, so 4 blocks read as 1 per second. The 1e-9
    // above keeps rounding error from losing a whole period.
    const double span{std::min(kRateWindowSeconds, periods * kPeriod)};
    reading.blocksPerSecond = static_cast<double>(received) / span;
    reading.receivedPercent = 100.0 * reading.blocksPerSecond / kExpectedBlocksPerSecond;
    reading.missingTotal = missingTotal_;
    if (!scratch_.empty()) {
        reading.delayMedianMs = 1000.0 * Percentile(scratch_, 0.5);
        reading.delayP99Ms = 1000.0 * Percentile(scratch_, 0.99);
    }
    return reading;
}

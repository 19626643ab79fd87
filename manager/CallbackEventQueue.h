#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "manager/CallbackEvent.h"

// The pending calls of a CallbackReceiver, oldest first, in a ring whose
// storage is kept: once it has grown to the longest queue of the run, queueing
// and draining move records in and out without allocating. Not synchronised;
// the receiver guards it with its lock.
class CallbackEventQueue {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    void push_back(CallbackEvent event) {
        if (count_ == ring_.size()) {
            Grow();
        }
        ring_[(head_ + count_) % ring_.size()] = std::move(event);
        ++count_;
    }

    // The oldest call, taken off the queue. The queue must not be empty.
    CallbackEvent pop_front() {
        CallbackEvent event{std::move(ring_[head_])};
        ring_[head_] = CallbackEvent{};
        head_ = (head_ + 1) % ring_.size();
        --count_;
        return event;
    }

    void clear() {
        while (!empty()) {
            pop_front();
        }
    }

private:
    // Doubles the ring, keeping the calls in order.
    void Grow() {
        std::vector<CallbackEvent> larger(ring_.empty() ? 16 : ring_.size() * 2);
        for (std::size_t i{0}; i < count_; ++i) {
            larger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
        }
        ring_ = std::move(larger);
        head_ = 0;
    }

    std::vector<CallbackEvent> ring_;
    std::size_t head_{0};
    std::size_t count_{0};
};

/*
 * Holds messages in a ring of fixed size under one mutex. head_ marks the oldest message and
 * count_ tells how many are queued from there on, wrapping at the end of the slots.
 */
#include "streaming/OscMessageQueue.h"

#include <algorithm>
#include <cassert>

namespace streaming {

OscMessageQueue::OscMessageQueue(std::size_t capacity) : slots_(capacity) {
    assert(capacity > 0 && "an OSC queue holds at least one message");
}

void OscMessageQueue::Push(const OscMessage& message) {
    bool wasEmpty{false};
    {
        const std::lock_guard lock{mutex_};
        wasEmpty = count_ == 0;
        ++pushed_;
        if (count_ == slots_.size()) {
            // With 4 full slots and head_ at 3, head_ moves to 0 and count_ drops to 3, so the new
            // message lands in slot 3, where the oldest one was.
            head_ = (head_ + 1) % slots_.size();
            --count_;
            ++dropped_;
        }
        slots_[(head_ + count_) % slots_.size()] = message;
        ++count_;
    }
    // The sender sleeps only on an empty queue, so only the first message of a burst needs to wake it.
    if (wasEmpty) {
        ready_.notify_one();
    }
}

std::size_t OscMessageQueue::TakeBatch(std::span<OscMessage> out) {
    const std::lock_guard lock{mutex_};
    const std::size_t taken{std::min(out.size(), count_)};
    for (std::size_t i{0}; i < taken; ++i) {
        out[i] = slots_[head_];
        head_ = (head_ + 1) % slots_.size();
    }
    count_ -= taken;
    return taken;
}

void OscMessageQueue::Wake() {
    {
        const std::lock_guard lock{mutex_};
        // The flag stays set until a wait consumes it, so a Wake that comes before the thread
        // sleeps is not lost.
        woken_ = true;
    }
    ready_.notify_one();
}

void OscMessageQueue::Clear() {
    const std::lock_guard lock{mutex_};
    head_ = 0;
    count_ = 0;
}

std::size_t OscMessageQueue::size() const {
    const std::lock_guard lock{mutex_};
    return count_;
}

std::uint64_t OscMessageQueue::dropped() const {
    const std::lock_guard lock{mutex_};
    return dropped_;
}

std::uint64_t OscMessageQueue::pushed() const {
    const std::lock_guard lock{mutex_};
    return pushed_;
}

}  // namespace streaming

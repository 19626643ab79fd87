#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "streaming/OscMessage.h"

namespace streaming {

// The bounded queue between the main thread, which pushes the messages, and the sender's thread, which takes
// them. A push never waits for the sender: when the queue is full the oldest message makes room and is counted
// as dropped, so a stalled network loses the stalest data first. The lock is held only to copy a message in or a
// batch out, and the storage is fixed, so a push does not allocate. Any thread.
class OscMessageQueue {
public:
    explicit OscMessageQueue(std::size_t capacity);

    void Push(const OscMessage& message);
    // Takes up to `out.size()` of the oldest messages; the number taken.
    std::size_t TakeBatch(std::span<OscMessage> out);
    // Waits until a message is queued, `wake` is called or `timeout` passes; true when a message is queued.
    template <class Duration>
    bool WaitForMessages(Duration timeout);
    // Waits until `wake` is called or `timeout` passes, whatever is queued.
    template <class Duration>
    void WaitForWake(Duration timeout);
    // Ends a WaitForMessages or a WaitForWake at once (the sender's settings changed or it stops).
    void Wake();
    // Forgets what is queued (the stream was turned off); not counted as dropped.
    void Clear();

    std::size_t capacity() const { return slots_.size(); }
    std::size_t size() const;
    std::uint64_t dropped() const;
    std::uint64_t pushed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<OscMessage> slots_;
    std::size_t head_{0};
    std::size_t count_{0};
    std::uint64_t dropped_{0};
    std::uint64_t pushed_{0};
    bool woken_{false};
};

template <class Duration>
bool OscMessageQueue::WaitForMessages(Duration timeout) {
    std::unique_lock lock{mutex_};
    ready_.wait_for(lock, timeout, [this] { return count_ > 0 || woken_; });
    woken_ = false;
    return count_ > 0;
}

template <class Duration>
void OscMessageQueue::WaitForWake(Duration timeout) {
    std::unique_lock lock{mutex_};
    ready_.wait_for(lock, timeout, [this] { return woken_; });
    woken_ = false;
}

}  // namespace streaming

#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Carries data blocks (the EEG blocks) from the plugin's threads to the main
// thread in buffers it keeps for reuse. A plugin thread copies a block into a
// free buffer (Post); the main thread takes the blocks oldest first (TakeOldest)
// and hands each buffer back once it is done with it (Recycle), possibly a
// different buffer of the same kind, which it swapped the block into. Once the
// mailbox holds as many buffers as blocks ever waited at once, neither side
// allocates. The copy is made outside the lock, so a slow reader never holds a
// plugin thread up for longer than a buffer hand-over. Safe from any thread.
template <class T>
class BlockMailbox {
public:
    BlockMailbox() = default;
    BlockMailbox(const BlockMailbox&) = delete;
    BlockMailbox& operator=(const BlockMailbox&) = delete;

    void Post(std::span<const T> block) {
        std::vector<T> buffer;
        {
            std::lock_guard lock{mutex_};
            if (!free_.empty()) {
                buffer = std::move(free_.back());
                free_.pop_back();
            }
        }
        buffer.assign(block.begin(), block.end());
        std::lock_guard lock{mutex_};
        if (count_ == waiting_.size()) {
            Grow();
        }
        waiting_[(head_ + count_) % waiting_.size()] = std::move(buffer);
        ++count_;
    }

    // The oldest block not yet taken; empty when none waits.
    std::optional<std::vector<T>> TakeOldest() {
        std::lock_guard lock{mutex_};
        if (count_ == 0) {
            return std::nullopt;
        }
        std::optional<std::vector<T>> block{std::move(waiting_[head_])};
        head_ = (head_ + 1) % waiting_.size();
        --count_;
        return block;
    }

    // A buffer for later blocks; its values are dropped, its storage kept.
    void Recycle(std::vector<T> buffer) {
        buffer.clear();
        std::lock_guard lock{mutex_};
        free_.push_back(std::move(buffer));
    }

    std::size_t WaitingCount() const {
        std::lock_guard lock{mutex_};
        return count_;
    }

private:
    // Doubles the ring, keeping the waiting blocks in order.
    void Grow() {
        std::vector<std::vector<T>> larger(waiting_.empty() ? 4 : waiting_.size() * 2);
        for (std::size_t i{0}; i < count_; ++i) {
            larger[i] = std::move(waiting_[(head_ + i) % waiting_.size()]);
        }
        waiting_ = std::move(larger);
        head_ = 0;
    }

    mutable std::mutex mutex_;
    // A ring of waiting blocks, oldest at head_.
    std::vector<std::vector<T>> waiting_;
    std::size_t head_{0};
    std::size_t count_{0};
    std::vector<std::vector<T>> free_;
};

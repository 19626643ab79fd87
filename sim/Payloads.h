#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "platform/android/VessaPayload.h"

namespace sim {

// One array payload of a kind the plugin sends again and again (a Java object
// whose "data" field holds the array, filled afresh for every callback: the EEG
// blocks, the status of every second). While a receiver still holds the last
// one, the next callback gets a new object, so nobody ever sees a payload change
// under it; once the receiver has let go (the link reads payloads during the
// call), the same object and its array are filled again, and a warm delivery
// allocates nothing. Used on the plugin thread only.
template <typename T>
class ReusablePayload {
public:
    template <typename U>
    std::shared_ptr<const platform::JavaArrayObject<T>> Fill(std::span<const U> values) {
        if (!payload_ || payload_.use_count() != 1) {
            payload_ = std::make_shared<platform::JavaArrayObject<T>>();
        } else {
            // The receiver's release of its reference happens before this refill.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        if (!payload_->data) {
            payload_->data.emplace();
        }
        payload_->data->assign(values.begin(), values.end());
        return payload_;
    }

private:
    std::shared_ptr<platform::JavaArrayObject<T>> payload_;
};

inline platform::JavaString Text(std::string text) { return platform::JavaString{std::move(text)}; }

}  // namespace sim

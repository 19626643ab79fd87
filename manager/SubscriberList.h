#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

// The subscribers of one of the BLE facade's notifications: added and removed
// on the main thread, called on the plugin's thread. Calls run outside the
// lock on the subscribers present when the call began, so a subscriber may add
// or remove subscribers; each subscriber's exception is caught and logged and
// the others still run. Removal takes the last subscriber equal to the given
// callable (a bound member compares equal to the same binding). Safe from any
// thread.
template <class... Args>
class SubscriberList {
public:
    using Subscriber = std::function<void(Args...)>;

    template <class F>
    void Add(F&& subscriber) {
        auto entry = std::make_shared<const Subscriber>(std::forward<F>(subscriber));
        std::lock_guard lock{mutex_};
        entries_.push_back(std::move(entry));
    }

    template <class F>
    requires std::equality_comparable<std::decay_t<F>>
    bool Remove(const F& subscriber) {
        using Stored = std::decay_t<F>;
        std::lock_guard lock{mutex_};
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            const Stored* stored = (*it)->template target<Stored>();
            if (stored != nullptr && *stored == subscriber) {
                entries_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    void Clear() {
        std::lock_guard lock{mutex_};
        entries_.clear();
    }

    std::size_t Count() const {
        std::lock_guard lock{mutex_};
        return entries_.size();
    }

    // Calls every subscriber; with `thenClear` the list is emptied as the call
    // begins (one-time notifications), so a subscriber added by a subscriber
    // waits for the next notification.
    void Invoke(bool thenClear, Args... args) {
        std::vector<std::shared_ptr<const Subscriber>> snapshot;
        {
            std::lock_guard lock{mutex_};
            if (thenClear) {
                snapshot.swap(entries_);
            } else {
                snapshot = entries_;
            }
        }
        for (const auto& subscriber : snapshot) {
            try {
                (*subscriber)(args...);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string{"HBX BLE subscriber failed: "} + e.what());
            } catch (...) {
                engine::Log::Error("HBX BLE subscriber failed");
            }
        }
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const Subscriber>> entries_;
};

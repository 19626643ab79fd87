#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"

namespace engine {

// Identifies one added listener; the way to remove a lambda.
struct EventToken {
    std::uint64_t id{0};
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

namespace detail {
std::uint64_t NextEventTokenId();
// Logs the exception a listener threw (its text), so that the other listeners still run.
void LogListenerException(std::exception_ptr error);
}  // namespace detail

// A multicast event in the manner of the system's C# events. Listeners run in the order they were added; the same
// callable added twice runs twice. Remove(f) removes the last added listener equal to f: plain functions and
// Bind(object, &Class::Method) compare equal, lambdas are removed through the token that Add returns. Like a
// delegate invocation, Invoke calls the listeners present when it began: a listener removed during an Invoke still
// gets that call if it had not had it yet, and a listener added during one is first called by the next. Each
// listener's exception is caught and logged, and the others still run. Main thread, unless the owner says so.
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class F>
    requires std::invocable<F&, Args&...> EventToken Add(F&& listener) {
        EventToken token{detail::NextEventTokenId()};
        auto entry = std::make_unique<Entry>();
        entry->token = token;
        entry->fn = Listener{std::forward<F>(listener)};
        entry->addedEpoch = ++epoch_;
        entries_.push_back(std::move(entry));
        return token;
    }

    // Removes the last listener equal to `listener`; false when there is none.
    template <class F>
    requires std::equality_comparable<std::decay_t<F>>
    bool Remove(const F& listener) {
        using Stored = std::decay_t<F>;
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            Entry& e = **it;
            if (e.removedEpoch == 0) {
                if (const Stored* stored = e.fn.template target<Stored>(); stored != nullptr && *stored == listener) {
                    MarkRemoved(e);
                    return true;
                }
            }
        }
        return false;
    }
    bool Remove(EventToken token) {
        for (auto& entry : entries_) {
            if (entry->token == token && entry->removedEpoch == 0) {
                MarkRemoved(*entry);
                return true;
            }
        }
        return false;
    }

    template <class F>
    Event& operator+=(F&& listener) {
        Add(std::forward<F>(listener));
        return *this;
    }
    template <class F>
    Event& operator-=(const F& listener) {
        Remove(listener);
        return *this;
    }

    void Clear() {
        for (auto& entry : entries_) {
            if (entry->removedEpoch == 0) {
                MarkRemoved(*entry);
            }
        }
    }
    int listenerCount() const {
        int n = 0;
        for (const auto& entry : entries_) {
            n += entry->removedEpoch == 0 ? 1 : 0;
        }
        return n;
    }
    bool empty() const { return listenerCount() == 0; }

    void Invoke(Args... args) {
        const std::uint64_t epoch = epoch_;
        const std::size_t count = entries_.size();
        ++invokeDepth_;
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = *entries_[i];
            if (e.removedEpoch != 0 && e.removedEpoch <= epoch) {
                continue;
            }
            try {
                e.fn(args...);
            } catch (...) {
                detail::LogListenerException(std::current_exception());
            }
        }
        if (--invokeDepth_ == 0 && removedPending_) {
            Compact();
        }
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventToken token;
        Listener fn;
        std::uint64_t addedEpoch{0};
        std::uint64_t removedEpoch{0};
    };

    void MarkRemoved(Entry& e) {
        e.removedEpoch = ++epoch_;
        if (invokeDepth_ > 0) {
            removedPending_ = true;
        } else {
            Compact();
        }
    }
    void Compact() {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removedEpoch != 0; });
        removedPending_ = false;
    }

    // Entries are boxed so that a listener added during an Invoke does not move the one being called.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t epoch_{0};
    int invokeDepth_{0};
    bool removedPending_{false};
};

}  // namespace engine

#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// One call waiting to be made: the callable and the arguments it is to be
// called with, in order. A plugin thread builds it; the main thread runs it
// later through CallbackReceiver's queue, exactly as a direct call with the same
// arguments would have run.
class CallbackEvent {
public:
    // The callable receives the stored arguments; it may move out of them,
    // because a record is run once and then dropped.
    using Method = std::function<void(std::vector<std::any>& args)>;

    CallbackEvent() = default;
    CallbackEvent(Method methodToCall, std::vector<std::any> arguments)
        // Parentheses: braces would wrap the vector in a single std::any.
        : method(std::move(methodToCall)), args(std::move(arguments)) {}

    // Builds a record from a typed callable and the values to call it with.
    // The values are stored decayed (copied or moved in), and handed to the
    // callable as rvalues when the record runs.
    template <class F, class... Args>
    static CallbackEvent Of(F&& fn, Args&&... values) {
        std::vector<std::any> stored;
        stored.reserve(sizeof...(Args));
        (stored.emplace_back(std::in_place_type<std::decay_t<Args>>, std::forward<Args>(values)), ...);
        return CallbackEvent{[f = std::forward<F>(fn)](std::vector<std::any>& a) mutable {
                                 CallStored<std::decay_t<Args>...>(f, a, std::index_sequence_for<Args...>{});
                             },
                             std::move(stored)};
    }

    bool IsSet() const { return static_cast<bool>(method); }

    // Calls the method with the stored arguments. A record without a method
    // does nothing.
    void Invoke() {
        if (method) {
            method(args);
        }
    }

    Method method;
    std::vector<std::any> args;

private:
    template <class... Stored, class F, std::size_t... I>
    static void CallStored(F& f, std::vector<std::any>& a, std::index_sequence<I...>) {
        std::invoke(f, std::move(*std::any_cast<Stored>(&a[I]))...);
    }
};

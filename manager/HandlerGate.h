#pragma once

#include <memory>
#include <shared_mutex>
#include <utility>

// Guards the handlers a component hands to the link, whose listener slots live
// for the whole process and are called on plugin threads. A wrapped handler
// runs only while the gate is open; Close (from the owner's OnDestroy) waits
// for handlers already running and turns every later call into a no-op, so a
// slot that still holds a handler never reaches a destroyed owner.
class HandlerGate {
    struct State {
        std::shared_mutex mutex;
        bool open{true};
    };

public:
    HandlerGate() : state_{std::make_shared<State>()} {}
    HandlerGate(const HandlerGate&) = delete;
    HandlerGate& operator=(const HandlerGate&) = delete;

    // A wrapped callable. Two are equal when they belong to the same gate and
    // wrap equal callables (a bound member compares equal to the same binding),
    // so a subscription added through the gate is removed with the same
    // expression.
    template <class F>
    class Gated {
    public:
        Gated(std::shared_ptr<State> state, F fn) : state_{std::move(state)}, fn_{std::move(fn)} {}

        template <class... A>
        void operator()(A&&... args) const {
            std::shared_lock lock{state_->mutex};
            if (state_->open) {
                fn_(std::forward<A>(args)...);
            }
        }
        bool operator==(const Gated& other) const { return state_ == other.state_ && fn_ == other.fn_; }

    private:
        std::shared_ptr<State> state_;
        F fn_;
    };

    template <class F>
    Gated<F> Wrap(F fn) const {
        return Gated<F>{state_, std::move(fn)};
    }

    void Close() {
        std::unique_lock lock{state_->mutex};
        state_->open = false;
    }
    bool IsOpen() const {
        std::shared_lock lock{state_->mutex};
        return state_->open;
    }

private:
    std::shared_ptr<State> state_;
};

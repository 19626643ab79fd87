#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "engine/core/TaskRecord.h"

namespace engine {

// A resumable task: a C++20 coroutine returning Task that waits with co_await on the waits of TaskWaits.h
// (NextFrame, EndOfFrame, FixedStep, Seconds, RealtimeSeconds, Until, While), on a TaskHandle, or on another Task
// (which then runs as part of this one until it ends):
//
//   Task Panel::FadeIn() {
//       for (float t = 0; t < 1; t += Time::deltaTime()) { SetAlpha(t); co_await NextFrame(); }
//       co_await Seconds(0.5f);
//   }
//   ... StartTask(FadeIn());
//
// A Task does nothing until a Behaviour starts it (Behaviour::StartTask) or another task awaits it; destroying an
// unstarted Task destroys its frame. A running task belongs to its Behaviour and ends with it (its locals are
// destroyed). Coroutine lambdas must not capture what dies before the task: prefer member functions and
// parameters by value. An exception that escapes a task ends it and is logged. Main thread only.
class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        FinalAwaiter() noexcept {}
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::TaskRecord* record{nullptr};
        std::coroutine_handle<> continuation{};
        std::exception_ptr exception{};

        Task get_return_object() noexcept { return Task{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    // Awaiting a task runs it inside the awaiting one; its exception passes on to the awaiter.
    struct Awaiter {
        explicit Awaiter(Handle child) noexcept : child_{child} {}
        bool await_ready() const noexcept { return !child_ || child_.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;

    private:
        Handle child_;
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_{std::exchange(other.handle_, {})} {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

    // Hands the coroutine to the scheduler.
    Handle Release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle handle) noexcept : handle_{handle} {}
    void Reset() noexcept {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_{};
};

}  // namespace engine

#include "engine/core/TaskWaits.h"

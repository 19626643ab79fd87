#pragma once

#include <coroutine>
#include <utility>

#include "engine/core/Task.h"
#include "engine/core/TaskRecord.h"

// The waits a Task can co_await. Each awaiter has a user-declared constructor: g++ 12 destroys an aggregate
// awaiter temporary twice, so none of these may become an aggregate. Waits are checked by the scheduler in the
// frame phase given below; none allocates.

namespace engine {

namespace detail {
// Base of the waits: they only write the task's record.
class WaitBase {
public:
    WaitBase() noexcept {}
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}

protected:
    static TaskRecord& RecordOf(Task::Handle h) noexcept { return *h.promise().record; }
};
}  // namespace detail

// Resumes in the next frame, after Update.
class NextFrame : public detail::WaitBase {
public:
    NextFrame() noexcept {}
    void await_suspend(Task::Handle h) const { detail::SuspendOn(RecordOf(h), detail::WaitKind::NextFrame, 0.0); }
};

// Resumes at the end of the current frame, after drawing (at the end of the next frame when awaited in that phase
// or between frames).
class EndOfFrame : public detail::WaitBase {
public:
    EndOfFrame() noexcept {}
    void await_suspend(Task::Handle h) const { detail::SuspendOn(RecordOf(h), detail::WaitKind::EndOfFrame, 0.0); }
};

// Resumes after the FixedUpdate of the next fixed step.
class FixedStep : public detail::WaitBase {
public:
    FixedStep() noexcept {}
    void await_suspend(Task::Handle h) const { detail::SuspendOn(RecordOf(h), detail::WaitKind::FixedStep, 0.0); }
};

// Resumes in the first frame (after Update) at which `seconds` of scaled time have passed since the wait began;
// never in the frame it began.
class Seconds : public detail::WaitBase {
public:
    explicit Seconds(double seconds) noexcept : seconds_{seconds} {}
    void await_suspend(Task::Handle h) const { detail::SuspendOn(RecordOf(h), detail::WaitKind::Seconds, seconds_); }

private:
    double seconds_;
};

// Like Seconds, in real (unscaled) time.
class RealtimeSeconds : public detail::WaitBase {
public:
    explicit RealtimeSeconds(double seconds) noexcept : seconds_{seconds} {}
    void await_suspend(Task::Handle h) const {
        detail::SuspendOn(RecordOf(h), detail::WaitKind::RealtimeSeconds, seconds_);
    }

private:
    double seconds_;
};

// Waits until `predicate()` is true: tested at once (no wait when it already holds), then once per frame after
// Update. The predicate is kept inside the awaiter, in the coroutine frame.
template <class Predicate>
class UntilWait {
public:
    explicit UntilWait(Predicate predicate, bool resumeWhen)
        : predicate_{std::move(predicate)}, resumeWhen_{resumeWhen} {}
    bool await_ready() { return static_cast<bool>(predicate_()) == resumeWhen_; }
    void await_suspend(Task::Handle h) { detail::SuspendOnCondition(*h.promise().record, &Test, this, resumeWhen_); }
    void await_resume() const noexcept {}

private:
    static bool Test(void* self) { return static_cast<bool>(static_cast<UntilWait*>(self)->predicate_()); }

    Predicate predicate_;
    bool resumeWhen_;
};

template <class Predicate>
UntilWait<Predicate> Until(Predicate predicate) {
    return UntilWait<Predicate>{std::move(predicate), true};
}
// Waits while `predicate()` is true.
template <class Predicate>
UntilWait<Predicate> While(Predicate predicate) {
    return UntilWait<Predicate>{std::move(predicate), false};
}

}  // namespace engine

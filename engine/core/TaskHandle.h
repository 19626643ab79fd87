#pragma once

#include <coroutine>
#include <memory>
#include <utility>

#include "engine/core/Task.h"
#include "engine/core/TaskRecord.h"

namespace engine {

// A handle to a started task. Empty when the start was refused; reads as not running once the task ended, was
// stopped, or its owner went away. co_await a handle to wait (from another task) until that task has ended.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskRecord> record) : record_{std::move(record)} {}

    bool IsRunning() const { return record_ && record_->running; }
    explicit operator bool() const { return IsRunning(); }
    // Ends the task (whichever behaviour owns it).
    void Stop();
    const detail::TaskRecord* record() const { return record_.get(); }
    bool operator==(const TaskHandle& other) const { return record_ == other.record_; }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<detail::TaskRecord> joined) : joined_{std::move(joined)} {}
        bool await_ready() const noexcept { return !joined_ || !joined_->running; }
        void await_suspend(Task::Handle h) { detail::SuspendOnJoin(*h.promise().record, joined_); }
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<detail::TaskRecord> joined_;
    };
    Awaiter operator co_await() const { return Awaiter{record_}; }

private:
    friend class TaskScheduler;
    friend class Behaviour;
    std::shared_ptr<detail::TaskRecord> record_;
};

}  // namespace engine

/*
 * Passes control between nested coroutines and records what a task waits for. Parent and child
 * share one TaskRecord, whose current handle names the innermost coroutine, the one to resume.
 */
#include "engine/core/Task.h"

#include "engine/core/TaskHandle.h"
#include "engine/core/TaskScheduler.h"

namespace engine {

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    if (promise.continuation) {
        // A nested task ended: its parent goes on, as the innermost coroutine of the chain.
        if (promise.record != nullptr) {
            promise.record->current = promise.continuation;
        }
        // Returning the handle resumes the parent directly, without deepening the call stack.
        return promise.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& child = child_.promise();
    // Set before the child starts, so its own awaits and nested tasks find the record.
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record != nullptr) {
        child.record->current = child_;
    }
    return child_;
}

void Task::Awaiter::await_resume() const {
    if (child_ && child_.promise().exception) {
        // A child's exception surfaces in the parent, at its co_await.
        std::rethrow_exception(child_.promise().exception);
    }
}

void TaskHandle::Stop() {
    // Stopping an empty handle or an ended task does nothing.
    if (record_ && record_->running && record_->scheduler != nullptr) {
        record_->scheduler->Stop(*record_);
    }
}

namespace detail {

void SuspendOn(TaskRecord& record, WaitKind kind, double seconds) {
    record.scheduler->SuspendOn(record, kind, seconds);
}

void SuspendOnCondition(TaskRecord& record, bool (*condition)(void*), void* context, bool resumeWhen) {
    // Only stores the wait; the context pointer is not owned.
    record.wait = WaitKind::Condition;
    record.condition = condition;
    record.conditionContext = context;
    record.resumeWhen = resumeWhen;
}

void SuspendOnJoin(TaskRecord& record, std::shared_ptr<TaskRecord> joined) {
    record.wait = WaitKind::Join;
    record.joined = std::move(joined);
}

}  // namespace detail
}  // namespace engine

#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>

namespace engine {

class Behaviour;
class TaskScheduler;

namespace detail {

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    FixedStep,
    Seconds,
    RealtimeSeconds,
    Condition,
    Join
};

// The scheduler's record of one running task (a chain of nested coroutines). Every wait writes its condition here,
// so resuming needs no allocation. Owned by the scheduler and by the task's handles.
struct TaskRecord {
    TaskScheduler* scheduler{nullptr};
    Behaviour* owner{nullptr};
    std::uint64_t id{0};
    std::coroutine_handle<> root{};
    // The innermost coroutine of the chain: the one a wait suspended.
    std::coroutine_handle<> current{};

    WaitKind wait{WaitKind::None};
    std::int64_t targetFrame{0};
    std::int64_t startFrame{0};
    double until{0.0};
    bool (*condition)(void*){nullptr};
    void* conditionContext{nullptr};
    // Condition waits resume when the condition equals this (true for Until, false for While).
    bool resumeWhen{true};
    std::shared_ptr<TaskRecord> joined;

    bool running{true};
    bool resuming{false};
    bool stopRequested{false};
};

// Called by the waits from await_suspend: records what the task waits for.
void SuspendOn(TaskRecord& record, WaitKind kind, double seconds);
void SuspendOnCondition(TaskRecord& record, bool (*condition)(void*), void* context, bool resumeWhen);
void SuspendOnJoin(TaskRecord& record, std::shared_ptr<TaskRecord> joined);

}  // namespace detail
}  // namespace engine

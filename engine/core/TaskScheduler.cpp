/*
 * Runs coroutine tasks from start to end. Start takes over a task's frame and runs it to its first
 * wait, SuspendOn notes in the record when that wait is over, and the phase calls poll the records
 * with Due and resume the ready ones. Endings go through Finish, which destroys the frame and
 * leaves a dead record for Compact to erase. walking_ counts the loops now indexing tasks_, and
 * records are erased only when it is zero. resuming marks a coroutine that is on the call stack,
 * whose frame must not be destroyed until it suspends.
 */
#include "engine/core/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Scaled and real times are sums of frame steps; this keeps 45 steps of 1/45 s equal to one second.
constexpr double kTimeTolerance = 1e-7;

void LogTaskException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("Unknown exception in a task");
    }
}
}  // namespace

TaskScheduler::TaskScheduler(Engine& engine) : engine_{engine} {}

// A record's root is a bare handle that frees nothing by itself, so the frames have to be
// destroyed here.
TaskScheduler::~TaskScheduler() { StopEverything(); }

TaskHandle TaskScheduler::Start(Behaviour& owner, Task task) {
    if (!owner.isActiveAndEnabled() || engine_.shuttingDown_) {
        Log::Error("A task cannot start: the object '" + owner.gameObject().name() +
                   "' is inactive or its component is disabled");
        return {};
    }
    auto record = std::make_shared<detail::TaskRecord>();
    Task::Handle root = task.Release();
    root.promise().record = record.get();
    record->scheduler = this;
    record->owner = &owner;
    record->id = nextId_++;
    record->root = root;
    record->current = root;
    // Listed and counted before the first run, because a task that ends without waiting reaches
    // Finish inside Resume, which lowers the count again.
    tasks_.push_back(record);
    ++owner.taskCount_;
    Resume(*record);
    // The handle may already read as not running; the local shared_ptr kept the record alive if
    // Compact dropped it.
    return TaskHandle{record};
}

void TaskScheduler::Stop(detail::TaskRecord& record) {
    if (!record.running) {
        return;
    }
    if (record.resuming) {
        // The task stopped itself (or disabled its owner): it ends at its next wait.
        record.stopRequested = true;
        // Detaching the owner now lowers its count at once, and the null owner keeps Finish from
        // lowering it a second time.
        if (record.owner != nullptr) {
            --record.owner->taskCount_;
            record.owner = nullptr;
        }
        return;
    }
    Finish(record);
}

void TaskScheduler::StopAll(Behaviour& owner) {
    if (owner.taskCount_ == 0) {
        return;
    }
    // Index loop: destroying a frame runs destructors, which may start or stop tasks.
    ++walking_;
    for (std::size_t i = 0; i < tasks_.size() && owner.taskCount_ > 0; ++i) {
        detail::TaskRecord* record = tasks_[i].get();
        if (record->running && record->owner == &owner) {
            Stop(*record);
        }
    }
    if (--walking_ == 0 && finishedPending_) {
        Compact();
    }
}

void TaskScheduler::StopEverything() {
    ++walking_;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        detail::TaskRecord* record = tasks_[i].get();
        if (record->running && !record->resuming) {
            Finish(*record);
        }
    }
    if (--walking_ == 0) {
        Compact();
    }
}

int TaskScheduler::runningCount() const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& r) { return r->running; }));
}

void TaskScheduler::SuspendOn(detail::TaskRecord& record, detail::WaitKind kind, double seconds) {
    const TimeKeeper& time = engine_.time_;
    record.wait = kind;
    record.startFrame = time.frameCount();
    switch (kind) {
        case detail::WaitKind::NextFrame:
            record.targetFrame = time.frameCount() + 1;
            break;
        // Awaited during frame 10 the target is 10; awaited in its end-of-frame phase, or between
        // frames 10 and 11, it is 11.
        case detail::WaitKind::EndOfFrame:
            // Outside a frame, or in the end-of-frame phase itself, the next frame's end is meant.
            record.targetFrame = (engine_.inFrame() && !inEndOfFramePhase_) ? time.frameCount() : time.frameCount() + 1;
            break;
        case detail::WaitKind::FixedStep:
            // This target counts fixed steps, not frames.
            record.targetFrame = time.fixedStepCount() + 1;
            break;
        case detail::WaitKind::Seconds:
            // Uses frameTime() rather than time(), which inside a fixed step returns the fixed
            // time, while Due compares with the frame time.
            record.until = time.frameTime() + seconds;
            break;
        case detail::WaitKind::RealtimeSeconds:
            record.until = time.realtimeSinceStartup(engine_.clock().Now()) + seconds;
            break;
        default:
            break;
    }
}

bool TaskScheduler::Due(detail::TaskRecord& record, Phase phase) {
    const TimeKeeper& time = engine_.time_;
    using detail::WaitKind;
    switch (phase) {
        case Phase::Fixed:
            return record.wait == WaitKind::FixedStep && time.fixedStepCount() >= record.targetFrame;
        case Phase::EndOfFrame:
            return record.wait == WaitKind::EndOfFrame && time.frameCount() >= record.targetFrame;
        case Phase::Frame:
            break;
    }
    switch (record.wait) {
        case WaitKind::NextFrame:
            return time.frameCount() >= record.targetFrame;
        case WaitKind::Seconds:
            // The frame test holds back even a wait of zero seconds until the next frame.
            return time.frameCount() > record.startFrame && time.frameTime() + kTimeTolerance >= record.until;
        case WaitKind::RealtimeSeconds:
            return time.frameCount() > record.startFrame &&
                   time.realtimeSinceStartup(engine_.clock().Now()) + kTimeTolerance >= record.until;
        case WaitKind::Condition:
            return record.condition(record.conditionContext) == record.resumeWhen;
        case WaitKind::Join:
            // Records are polled in start order: if the joined task ends in this pass before the
            // waiter is polled, the waiter resumes in the same pass, otherwise in a later one.
            return !record.joined || !record.joined->running;
        default:
            return false;
    }
}

void TaskScheduler::RunPhase(Phase phase) {
    ++walking_;
    // Tasks started during the pass already ran to their first wait in Start, so they are left for
    // a later pass.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::TaskRecord* record = tasks_[i].get();
        if (!record->running || record->resuming) {
            continue;
        }
        bool due = false;
        try {
            due = Due(*record, phase);
        } catch (...) {
            // A condition that throws ends its task like a throwing step.
            LogTaskException(std::current_exception());
            Finish(*record);
            continue;
        }
        if (due) {
            record->joined.reset();
            Resume(*record);
        }
    }
    if (--walking_ == 0 && finishedPending_) {
        Compact();
    }
}

void TaskScheduler::ResumeFixedStep() { RunPhase(Phase::Fixed); }

void TaskScheduler::ResumeFrame() { RunPhase(Phase::Frame); }

void TaskScheduler::ResumeEndOfFrame() {
    inEndOfFramePhase_ = true;
    RunPhase(Phase::EndOfFrame);
    inEndOfFramePhase_ = false;
}

void TaskScheduler::Resume(detail::TaskRecord& record) {
    Engine::CallbackScope scope{engine_};
    // Cleared before resuming, since the coroutine writes its next wait while resume() runs.
    record.wait = detail::WaitKind::None;
    record.resuming = true;
    record.current.resume();
    record.resuming = false;
    AfterResume(record);
}

void TaskScheduler::AfterResume(detail::TaskRecord& record) {
    // The record stores root type-erased; the typed handle is needed to reach the promise and its
    // exception.
    auto root = Task::Handle::from_address(record.root.address());
    if (root.done()) {
        if (root.promise().exception) {
            LogTaskException(root.promise().exception);
        }
        Finish(record);
    } else if (record.stopRequested) {
        Finish(record);
    }
}

void TaskScheduler::Finish(detail::TaskRecord& record) {
    if (!record.running) {
        return;
    }
    record.running = false;
    record.wait = detail::WaitKind::None;
    record.joined.reset();
    if (record.owner != nullptr) {
        --record.owner->taskCount_;
        record.owner = nullptr;
    }
    finishedPending_ = true;
    // Moved out first because destructors run by destroy() may start or stop tasks, and a nested
    // Compact may then free this record; nothing below touches it after the destroy.
    std::coroutine_handle<> root = std::exchange(record.root, {});
    record.current = {};
    if (root) {
        // Destroying the root frame destroys the nested tasks it awaits, and every local on the way.
        Engine::CallbackScope scope{engine_};
        root.destroy();
    }
    if (walking_ == 0) {
        Compact();
    }
}

void TaskScheduler::Compact() {
    std::erase_if(tasks_, [](const std::shared_ptr<detail::TaskRecord>& r) { return !r->running; });
    finishedPending_ = false;
}

}  // namespace engine

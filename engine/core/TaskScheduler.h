#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"
#include "engine/core/TaskRecord.h"

namespace engine {

class Behaviour;
class Engine;

// Runs the tasks of one Engine: starts them, records their waits and resumes those whose wait is over in the
// frame phase the wait belongs to. Resuming allocates nothing: waits live in the task's record and the lists are
// reused. A task stopped while it runs (it disabled its own owner) ends at its next wait. Main thread only.
class TaskScheduler {
public:
    explicit TaskScheduler(Engine& engine);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    TaskHandle Start(Behaviour& owner, Task task);
    void Stop(detail::TaskRecord& record);
    void StopAll(Behaviour& owner);

    // The frame phases.
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    // Ends every task (engine shutdown).
    void StopEverything();

    int runningCount() const;

    // Called by the waits.
    void SuspendOn(detail::TaskRecord& record, detail::WaitKind kind, double seconds);

private:
    enum class Phase { Fixed, Frame, EndOfFrame };
    void RunPhase(Phase phase);
    bool Due(detail::TaskRecord& record, Phase phase);
    void Resume(detail::TaskRecord& record);
    void AfterResume(detail::TaskRecord& record);
    void Finish(detail::TaskRecord& record);
    void Compact();

    Engine& engine_;
    std::vector<std::shared_ptr<detail::TaskRecord>> tasks_;
    std::uint64_t nextId_{1};
    int walking_{0};
    bool finishedPending_{false};
    bool inEndOfFramePhase_{false};
};

}  // namespace engine

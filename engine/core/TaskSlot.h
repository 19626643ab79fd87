#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"

namespace engine {

// One running task of one kind: starting a task through the slot first stops the one it holds, so tasks of a kind
// are restarted, never stacked. Lives in the owning component.
class TaskSlot {
public:
    TaskSlot() = default;

    TaskHandle Start(Behaviour& owner, Task task) {
        Stop();
        handle_ = owner.StartTask(std::move(task));
        return handle_;
    }
    void Stop() {
        handle_.Stop();
        handle_ = {};
    }
    bool IsRunning() const { return handle_.IsRunning(); }
    const TaskHandle& handle() const { return handle_; }

private:
    TaskHandle handle_;
};

}  // namespace engine

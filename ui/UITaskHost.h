#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"

// Runs the tasks of UI work whose owner may be inactive while it waits: a panel's delayed enable, and the tweens,
// which belong to no component (a tween ends with its target, not with whoever started it). The host is a
// component on a hidden persistent object, made on first use for the current engine, so its tasks survive scene
// changes. Tasks started here must hold their targets weakly. Main thread only.
class UITaskHost final : public engine::Behaviour {
public:
    static UITaskHost& Get();
    // Starts the task here. Inside a scene build the host has not woken yet: the task then starts when it does,
    // and the handle returned is empty.
    static engine::TaskHandle Run(engine::Task task);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::vector<engine::Task> pending_;
};

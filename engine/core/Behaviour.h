#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"

namespace engine {

// A component with a lifecycle, an enabled flag and tasks. The engine calls the hooks in this order:
//   Awake        once, when the component exists on an object that is active in the hierarchy (at creation, or at
//                the object's first activation; inside a scene build or a BuildScope: when the build ends, after
//                the builder has set the fields). Also runs for a disabled component.
//   OnEnable     each time it becomes enabled and active in the hierarchy (after Awake; after every re-activation).
//   Start        once, before its first Update, in the Start phase of a frame.
//   FixedUpdate  every fixed step; Update, LateUpdate and OnGUI every frame (see Engine for the frame order).
//   OnDisable    each time it stops being enabled and active in the hierarchy (also when an ancestor is
//                deactivated, and before OnDestroy). Its tasks end right after OnDisable.
//   OnDestroy    once, when it is destroyed, if Awake ran.
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit: from the host, to every live behaviour.
// An exception escaping a hook is caught and logged (engine::Log::Error with its text); the engine goes on.
// Main thread only.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    // Enabling on an active object runs OnEnable (and Awake if it has not run); disabling runs OnDisable and ends
    // every task of the component.
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // Runs `task` at once up to its first wait and returns its handle. The task belongs to this component: it ends
    // when the component is disabled, its object deactivated, or destroyed. A component that is not active and
    // enabled cannot start tasks: the attempt is logged and yields an empty handle.
    TaskHandle StartTask(Task task);
    // Ends the task if it belongs to this component and still runs; its locals are destroyed.
    void StopTask(const TaskHandle& handle);
    void StopAllTasks();

    // Named messages: SendMessage and BroadcastMessage on a game object reach the handlers registered under the
    // name on its behaviours (enabled or not); behaviours without such a handler ignore the message.
    using MessageHandler = std::function<void(const std::any& argument)>;
    void RegisterMessage(std::string name, MessageHandler handler);
    void RegisterMessage(std::string name, std::function<void()> handler);
    // True when a handler ran.
    bool ReceiveMessage(std::string_view name, const std::any& argument);

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class TaskScheduler;
    friend class GameObject;

    bool enabled_{true};
    bool awoken_{false};
    bool live_{false};
    bool started_{false};
    bool startQueued_{false};
    bool buildDeferred_{false};
    bool destroyed_{false};
    int registryIndex_{-1};
    int taskCount_{0};
    std::vector<std::pair<std::string, MessageHandler>> messages_;
};

}  // namespace engine

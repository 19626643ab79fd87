#pragma once

#include <any>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ApplicationState.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameHook.h"
#include "engine/core/PreferencesStore.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/WallClock.h"
#include "engine/core/WeakRef.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;

struct EngineOptions {
    // Default: a SteadyClock.
    std::shared_ptr<Clock> clock;
    // Default: the system's wall clock.
    std::shared_ptr<WallClock> wallClock;
    // Default: the desktop data folder (see ApplicationState).
    std::filesystem::path persistentDataPath;
    // Default: see ApplicationState.
    std::filesystem::path assetsPath;
};

// The world of one run: every scene and object, the frame loop, time, tasks, preferences and application state.
// One Engine is current per process (the latest made that still lives); the static facades (Time, SceneManager,
// PlayerPrefs, Application, GameObject::Create) use it. Destroying it destroys every object, with OnDisable and
// OnDestroy. Tests make a fresh one per test with a VirtualClock. Main thread only. See FrameHook.h for the order
// of one frame.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    void RunFrame();
    void RunFrames(int count);
    // Runs frames until the clock has moved by `seconds` (a VirtualClock without a frame step is advanced by the
    // whole span and one frame runs).
    void RunSeconds(double seconds);
    // True while RunFrame runs.
    bool inFrame() const { return inFrame_; }

    // From the host: pause and focus changes reach OnApplicationPause / OnApplicationFocus of every live behaviour
    // (pausing also saves the preferences); Quit sends OnApplicationQuit and saves them.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    void Quit();

    FrameHookId AddFrameHook(FrameHook hook, std::function<void()> callback);
    void RemoveFrameHook(FrameHookId id);

    Clock& clock() { return *clock_; }
    const std::shared_ptr<Clock>& sharedClock() const { return clock_; }
    WallClock& wallClock() { return *wallClock_; }
    void SetWallClock(std::shared_ptr<WallClock> wallClock);
    TimeKeeper& time() { return time_; }
    TaskScheduler& tasks() { return tasks_; }
    SceneSystem& scenes() { return scenes_; }
    PreferencesStore& preferences();
    ApplicationState& application() { return application_; }

    // Resolves an object by its instance id (nullptr once destroyed).
    Object* FindObjectById(std::uint64_t id) const;
    // Increases whenever an object is created, destroyed, moved, (de)activated or reordered: a cheap test for
    // caches of the tree (layout, draw order).
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    std::uint64_t generation() const { return generation_; }
    int liveBehaviourCount() const;

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class TaskScheduler;
    friend class SceneSystem;
    friend class Scene;
    friend class BuildScope;
    friend class SceneManager;

    // Counts the hooks and tasks on the stack; memory of destroyed objects is released when it returns to 0.
    class CallbackScope {
    public:
        explicit CallbackScope(Engine& engine) : engine_{engine} { ++engine_.callbackDepth_; }
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        Engine& engine_;
    };

    // Object bookkeeping.
    void Register(Object& object);
    void Unregister(Object& object);
    void Touch() { ++hierarchyVersion_; }

    // Lifecycle.
    void AttachComponent(GameObject& owner, std::unique_ptr<Component> component);
    void RefreshBehaviour(Behaviour& behaviour);
    void RefreshSubtree(GameObject& root);
    void UpdateActiveInHierarchy(GameObject& root);
    void DestroyNow(Object& object);
    void DestroyGameObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void QueueDestroy(Object& object, double delaySeconds);
    void FlushDestroyQueue();
    void Bury(std::unique_ptr<Object> object);
    void ReleaseGraveyard();
    void BeginBuild();
    void EndBuild();
    void MakePersistent(GameObject& object);
    void MoveRootToScene(GameObject& root, Scene& scene);
    void Reparent(GameObject& object, GameObject* parent, int index);
    void NotifyChildrenChanged(GameObject& parent);
    void NotifyParentChanged(GameObject& root);
    bool DeliverMessage(GameObject& object, std::string_view message, const std::any& argument);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void KillSubtree(GameObject& object);

    template <class Fn>
    void CallHook(Behaviour& behaviour, Fn&& fn);
    static void LogHookException(std::exception_ptr error);
    enum class Dispatch { FixedUpdate, Update, LateUpdate, OnGUI };
    void DispatchAll(Dispatch which);
    void RunStartPhase();
    void RunHooks(FrameHook hook);
    template <class Fn>
    void ForEachLiveBehaviour(Fn&& fn);
    void CompactRegistry();
    void AddToRegistry(Behaviour& behaviour);
    void RemoveFromRegistry(Behaviour& behaviour);

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<WallClock> wallClock_;
    Engine* previous_{nullptr};
    std::uint64_t generation_;
    ApplicationState application_;
    TimeKeeper time_;
    PreferencesStore preferences_;
    TaskScheduler tasks_;
    SceneSystem scenes_;

    std::unordered_map<std::uint64_t, Object*> objects_;
    std::vector<Behaviour*> registry_;
    int registryHoles_{0};
    int registryWalking_{0};
    std::vector<WeakRef<Behaviour>> startQueue_;
    std::vector<WeakRef<Behaviour>> startScratch_;
    std::vector<WeakRef<Behaviour>> pendingBuild_;
    // One kept list of handles per nesting level of RefreshSubtree (an OnEnable may change another object's
    // activity), so that switching an object on or off in a steady frame allocates nothing.
    std::vector<std::unique_ptr<std::vector<WeakRef<Behaviour>>>> refreshScratch_;
    std::size_t refreshDepth_{0};
    int buildDepth_{0};
    struct DestroyRequest {
        WeakRef<Object> object;
        std::uint64_t id{0};
        double at{0.0};
    };
    std::vector<DestroyRequest> destroyQueue_;
    std::vector<DestroyRequest> destroyScratch_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    int callbackDepth_{0};
    struct HookEntry {
        FrameHook hook;
        std::uint64_t id;
        std::function<void()> callback;
    };
    std::vector<HookEntry> hooks_;
    std::uint64_t nextHookId_{1};
    std::uint64_t hierarchyVersion_{0};
    bool inFrame_{false};
    bool shuttingDown_{false};
};

template <class Fn>
void Engine::CallHook(Behaviour& behaviour, Fn&& fn) {
    (void)behaviour;
    CallbackScope scope{*this};
    try {
        fn();
    } catch (...) {
        LogHookException(std::current_exception());
    }
}

}  // namespace engine

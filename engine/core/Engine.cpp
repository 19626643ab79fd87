/*
 * Runs the frame loop and keeps track of which engine is current. RunFrame takes the time from the
 * clock, then runs frame hooks, behaviour dispatch, tasks, destruction and scene requests in a
 * fixed order. Host events such as pause, focus and quit walk the same registry of live behaviours
 * as the dispatch. A nested counter of callback scopes delays the release of destroyed objects
 * until the outermost scope closes, so a hook may destroy the object it runs on.
 */
#include "engine/core/Engine.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/SteadyClock.h"
#include "engine/core/SystemWallClock.h"
#include "engine/core/VirtualClock.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;
std::uint64_t engineGenerations = 0;
}  // namespace

namespace detail {
// Generations start at 1, so 0 means that no engine is current.
std::uint64_t CurrentEngineGeneration() { return currentEngine != nullptr ? currentEngine->generation() : 0; }
}  // namespace detail

// Nested scopes only lower the counter; the outermost one frees the buried objects, when no hook
// can still be using them.
Engine::CallbackScope::~CallbackScope() {
    if (--engine_.callbackDepth_ == 0) {
        engine_.ReleaseGraveyard();
    }
}

Engine::Engine(EngineOptions options)
    : clock_{options.clock ? std::move(options.clock) : std::make_shared<SteadyClock>()},
      wallClock_{options.wallClock ? std::move(options.wallClock) : std::make_shared<SystemWallClock>()},
      previous_{currentEngine},
      generation_{++engineGenerations},
      time_{clock_->Now()},
      tasks_{*this},
      scenes_{*this} {
    if (!options.persistentDataPath.empty()) {
        application_.SetPersistentDataPath(std::move(options.persistentDataPath));
    }
    if (!options.assetsPath.empty()) {
        application_.SetAssetsPath(std::move(options.assetsPath));
    }
    currentEngine = this;
}

Engine::~Engine() {
    // From here on RefreshBehaviour makes no behaviour live, so objects touched by the teardown
    // hooks get no OnEnable.
    shuttingDown_ = true;
    {
        CallbackScope scope{*this};
        scenes_.UnloadAll();
        // Cleared after the unload, because the hooks run by it may have queued more work.
        destroyQueue_.clear();
        startQueue_.clear();
        pendingBuild_.clear();
        tasks_.StopEverything();
    }
    ReleaseGraveyard();
    scenes_.ReleaseUnloaded();
    // Restored last, so that hooks and destructors run by the teardown still find this engine
    // through Current().
    currentEngine = previous_;
}

Engine& Engine::Current() {
    if (currentEngine == nullptr) {
        std::fprintf(stderr, "engine: no Engine exists; create one before using the engine\n");
        std::abort();
    }
    return *currentEngine;
}

Engine* Engine::TryCurrent() { return currentEngine; }

PreferencesStore& Engine::preferences() {
    const std::filesystem::path file = application_.persistentDataPath() / PlayerPrefs::kFileName;
    // The data path may change between calls, so the file is compared each time and set again only
    // when it differs.
    if (preferences_.file() != file) {
        preferences_.SetFile(file);
    }
    return preferences_;
}

void Engine::SetWallClock(std::shared_ptr<WallClock> wallClock) {
    // A null clock is ignored, since wallClock() dereferences the pointer without a check.
    if (wallClock) {
        wallClock_ = std::move(wallClock);
    }
}

void Engine::RunHooks(FrameHook hook) {
    // Index loop: a hook may add or remove hooks.
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].hook == hook && hooks_[i].callback) {
            auto& callback = hooks_[i].callback;
            // An exception is logged here, so that one failing hook does not stop the later hooks
            // or the rest of the frame.
            try {
                callback();
            } catch (const std::exception& e) {
                Log::Error(e.what());
            } catch (...) {
                Log::Error("Unknown exception in a frame hook");
            }
        }
    }
}

FrameHookId Engine::AddFrameHook(FrameHook hook, std::function<void()> callback) {
    const std::uint64_t id = nextHookId_++;
    hooks_.push_back(HookEntry{hook, id, std::move(callback)});
    return FrameHookId{id};
}

void Engine::RemoveFrameHook(FrameHookId id) {
    for (auto& h : hooks_) {
        if (h.id == id.id) {
            // Cleared, not erased: RunHooks may be iterating.
            h.callback = nullptr;
        }
    }
    if (!inFrame_) {
        std::erase_if(hooks_, [](const HookEntry& h) { return !h.callback; });
    }
}

void Engine::RunFrame() {
    if (inFrame_) {
        Log::Error("RunFrame was called during a frame; ignored");
        return;
    }
    inFrame_ = true;
    {
        CallbackScope scope{*this};
        clock_->BeginFrame();
        time_.BeginFrame(clock_->Now());
        RunHooks(FrameHook::FrameStart);

        // Runs zero or more times per frame, depending on how much fixed time is due. It precedes
        // the Start phase, so a behaviour that starts in this frame gets its first FixedUpdate in
        // a later one.
        while (time_.FixedStepDue()) {
            time_.BeginFixedStep();
            DispatchAll(Dispatch::FixedUpdate);
            tasks_.ResumeFixedStep();
            time_.EndFixedStep();
        }

        RunHooks(FrameHook::InputEvents);
        RunStartPhase();
        DispatchAll(Dispatch::Update);
        tasks_.ResumeFrame();
        DispatchAll(Dispatch::LateUpdate);
        RunHooks(FrameHook::Layout);
        RunHooks(FrameHook::Draw);
        DispatchAll(Dispatch::OnGUI);
        tasks_.ResumeEndOfFrame();
        // Destruction comes after the last behaviour and task phases, so an object queued earlier
        // in the frame still takes part in them. Scene requests follow once those objects are
        // gone.
        FlushDestroyQueue();
        scenes_.ProcessRequests();
        RunHooks(FrameHook::FrameEnd);
    }
    // Entries emptied by RemoveFrameHook during the frame can be erased now that RunHooks is no
    // longer iterating.
    std::erase_if(hooks_, [](const HookEntry& h) { return !h.callback; });
    scenes_.ReleaseUnloaded();
    inFrame_ = false;
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void Engine::RunSeconds(double seconds) {
    const double target = clock_->Now() + seconds;
    auto* virtualClock = dynamic_cast<VirtualClock*>(clock_.get());
    // Without a frame step such a clock would not move from frame to frame, and the loop below
    // would never reach its target.
    if (virtualClock != nullptr && virtualClock->frameStepSeconds() <= 0.0) {
        virtualClock->Advance(seconds);
        RunFrame();
        return;
    }
    // A small tolerance, so that 45 steps of 1/45 s make one second.
    while (clock_->Now() < target - 1e-9) {
        RunFrame();
    }
}

template <class Fn>
void Engine::ForEachLiveBehaviour(Fn&& fn) {
    ++registryWalking_;
    // The count is fixed up front, so behaviours enabled by a callback are not visited in this
    // walk. Those disabled meanwhile leave null slots, and compaction waits for the outermost walk
    // because it would shift the indices.
    const std::size_t count = registry_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Behaviour* b = registry_[i]) {
            fn(*b);
        }
    }
    if (--registryWalking_ == 0 && registryHoles_ > 0) {
        CompactRegistry();
    }
}

void Engine::SetPaused(bool paused) {
    CallbackScope scope{*this};
    // Set before the hooks, so that they already see the new state. Saving comes after them, so
    // preferences changed in OnApplicationPause are written too.
    application_.paused = paused;
    ForEachLiveBehaviour([&](Behaviour& b) { CallHook(b, [&] { b.OnApplicationPause(paused); }); });
    if (paused && preferences_.dirty()) {
        preferences().Save();
    }
}

void Engine::SetFocused(bool focused) {
    CallbackScope scope{*this};
    application_.focused = focused;
    ForEachLiveBehaviour([&](Behaviour& b) { CallHook(b, [&] { b.OnApplicationFocus(focused); }); });
}

void Engine::Quit() {
    CallbackScope scope{*this};
    ForEachLiveBehaviour([&](Behaviour& b) { CallHook(b, [&] { b.OnApplicationQuit(); }); });
    if (preferences_.dirty()) {
        preferences().Save();
    }
}

Object* Engine::FindObjectById(std::uint64_t id) const {
    auto it = objects_.find(id);
    return it != objects_.end() ? it->second : nullptr;
}

// Null slots still count towards the size: 10 entries with 3 holes give 7.
int Engine::liveBehaviourCount() const { return static_cast<int>(registry_.size()) - registryHoles_; }

}  // namespace engine

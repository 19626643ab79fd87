// The object side of the Engine: registration, the lifecycle of behaviours, activation, builds and the per-frame
// dispatch. Every walk over the tree first takes a snapshot of weak handles, so hooks may change the tree freely;
// memory of destroyed objects is released only when no hook is on the stack.

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"

namespace engine {

using detail::SnapshotBehaviours;
using detail::WalkTree;

void Engine::LogHookException(std::exception_ptr error) {
    // Rethrowing is how the type behind the exception_ptr is recovered, so that a standard
    // exception can be logged with its text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("Unknown exception in a lifecycle hook");
    }
}

void Engine::Register(Object& object) { objects_[object.instanceId()] = &object; }

void Engine::Unregister(Object& object) { objects_.erase(object.instanceId()); }

// Stores the slot in the behaviour, so that removal needs no search. An index of -1 means not
// registered.
void Engine::AddToRegistry(Behaviour& behaviour) {
    behaviour.registryIndex_ = static_cast<int>(registry_.size());
    registry_.push_back(&behaviour);
}

void Engine::RemoveFromRegistry(Behaviour& behaviour) {
    if (behaviour.registryIndex_ < 0) {
        return;
    }
    registry_[static_cast<std::size_t>(behaviour.registryIndex_)] = nullptr;
    behaviour.registryIndex_ = -1;
    ++registryHoles_;
    // Compacting on every removal would make unloading a large scene quadratic; holes are skipped by the walks.
    if (registryWalking_ == 0 && registryHoles_ > 32 && registryHoles_ * 4 > static_cast<int>(registry_.size())) {
        CompactRegistry();
    }
}

// Moves the live entries down in place, keeping their order, and updates their stored index: [A,
// null, B] becomes [A, B] and B's index goes from 2 to 1.
void Engine::CompactRegistry() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < registry_.size(); ++i) {
        if (Behaviour* b = registry_[i]) {
            b->registryIndex_ = static_cast<int>(out);
            registry_[out++] = b;
        }
    }
    registry_.resize(out);
    registryHoles_ = 0;
}

void Engine::AttachComponent(GameObject& owner, std::unique_ptr<Component> component) {
    Component& c = *component;
    // The back pointer, registration and ownership are all in place before RefreshBehaviour can
    // run Awake, which may use each of them.
    c.gameObject_ = &owner;
    Register(c);
    owner.components_.push_back(std::move(component));
    Touch();
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b == nullptr) {
        return;
    }
    if (buildDepth_ > 0) {
        // Holds off every refresh of this behaviour until EndBuild clears the flag, even if its
        // object is activated during the build.
        b->buildDeferred_ = true;
        pendingBuild_.emplace_back(b);
        return;
    }
    RefreshBehaviour(*b);
}

// Brings one behaviour in line with its enabled flag and its object's activity, running Awake,
// OnEnable or OnDisable as needed. Calling it again without a change does nothing.
void Engine::RefreshBehaviour(Behaviour& b) {
    if (b.dying_ || b.buildDeferred_ || !b.IsAlive()) {
        return;
    }
    WeakRef<Behaviour> self{&b};
    GameObject& go = b.gameObject();
    if (go.activeInHierarchy_ && !b.awoken_) {
        // Set before the hook, so that a refresh triggered from inside Awake does not run it
        // twice.
        b.awoken_ = true;
        CallHook(b, [&] { b.Awake(); });
        if (!self || b.dying_) {
            return;
        }
    }
    // Worked out after Awake, which may have disabled the component or deactivated its object;
    // OnEnable is skipped then.
    const bool shouldBeLive = b.enabled_ && go.activeInHierarchy_ && !go.dying_;
    if (shouldBeLive && !b.live_) {
        if (shuttingDown_) {
            return;
        }
        b.live_ = true;
        AddToRegistry(b);
        // Start runs once, and startQueued_ prevents a second entry when the behaviour is switched
        // off and on before the Start phase.
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            startQueue_.emplace_back(&b);
        }
        CallHook(b, [&] { b.OnEnable(); });
    } else if (!shouldBeLive && b.live_) {
        b.live_ = false;
        RemoveFromRegistry(b);
        CallHook(b, [&] { b.OnDisable(); });
        if (self) {
            tasks_.StopAll(b);
        }
    }
}

void Engine::UpdateActiveInHierarchy(GameObject& root) {
    WalkTree(root, [](GameObject& o) {
        // Reads the parent's updated flag, so a parent must be handled before its children.
        o.activeInHierarchy_ = o.activeSelf_ && (o.parent_ == nullptr || o.parent_->activeInHierarchy_);
    });
}

void Engine::RefreshSubtree(GameObject& root) {
    if (refreshDepth_ == refreshScratch_.size()) {
        refreshScratch_.push_back(std::make_unique<std::vector<WeakRef<Behaviour>>>());
    }
    // The lists are held by pointer, so this reference stays valid when a nested call grows
    // refreshScratch_. The outermost call uses slot 0, a call made from one of its hooks slot 1.
    std::vector<WeakRef<Behaviour>>& targets{*refreshScratch_[refreshDepth_]};
    struct Level {
        std::size_t& depth;
        std::vector<WeakRef<Behaviour>>& targets;
        // Gives the slot back on every way out; clear() keeps the capacity for the next use.
        ~Level() {
            targets.clear();
            --depth;
        }
    } level{++refreshDepth_, targets};
    SnapshotBehaviours(root, targets);
    for (const auto& target : targets) {
        if (Behaviour* b = target.get()) {
            RefreshBehaviour(*b);
        }
    }
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
    // Only the outermost scope wakes components: going from 2 to 1 returns here, going from 1 to 0
    // continues.
    if (--buildDepth_ > 0) {
        return;
    }
    CallbackScope scope{*this};
    // Index loop: waking components may create more (outside the build, so they wake at once).
    std::vector<WeakRef<Behaviour>> pending;
    pending.swap(pendingBuild_);
    // All flags are cleared before the first hook runs, so that an Awake which activates another
    // object of the same build can wake its components too.
    for (const auto& ref : pending) {
        if (Behaviour* b = ref.get()) {
            b->buildDeferred_ = false;
        }
    }
    for (const auto& ref : pending) {
        if (Behaviour* b = ref.get()) {
            RefreshBehaviour(*b);
        }
    }
}

void Engine::DispatchAll(Dispatch which) {
    ++registryWalking_;
    // Behaviours registered during this walk lie beyond the count and wait for the next dispatch.
    const std::size_t count = registry_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = registry_[i];
        // Skips slots emptied during the walk and behaviours whose Start has not run yet.
        if (b == nullptr || !b->started_) {
            continue;
        }
        switch (which) {
            case Dispatch::FixedUpdate:
                CallHook(*b, [b] { b->FixedUpdate(); });
                break;
            case Dispatch::Update:
                CallHook(*b, [b] { b->Update(); });
                break;
            case Dispatch::LateUpdate:
                CallHook(*b, [b] { b->LateUpdate(); });
                break;
            case Dispatch::OnGUI:
                CallHook(*b, [b] { b->OnGUI(); });
                break;
        }
    }
    if (--registryWalking_ == 0 && registryHoles_ > 0) {
        CompactRegistry();
    }
}

void Engine::RunStartPhase() {
    // Behaviours made by a Start also start in this phase.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        startScratch_.clear();
        startScratch_.swap(startQueue_);
        for (const auto& ref : startScratch_) {
            Behaviour* b = ref.get();
            if (b == nullptr) {
                continue;
            }
            // Cleared even if the behaviour is not live now, so that enabling it later queues its
            // Start again.
            b->startQueued_ = false;
            if (b->live_ && !b->started_) {
                b->started_ = true;
                CallHook(*b, [b] { b->Start(); });
            }
        }
        startScratch_.clear();
    }
}

}  // namespace engine

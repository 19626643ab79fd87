// Destruction in the Engine: at once (OnDisable and OnDestroy, then the subtree is detached, its handles cleared
// and its memory kept until no hook is on the stack) and at the end of the frame (the queue, resolved by id).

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

// Takes the object out of the list that owns it, its parent's children or the scene's roots, and
// hands ownership to the caller. Returns null when that list does not hold it.
std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
    auto& siblings = object.parent_ != nullptr ? object.parent_->children_ : object.scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<GameObject>& p) { return p.get() == &object; });
    if (it == siblings.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

// Ends the life of a whole subtree without running lifecycle hooks; the caller has run those
// already. Clearing the lifelines makes weak handles resolve to null, while the memory stays with
// whoever owns the root.
void Engine::KillSubtree(GameObject& object) {
    WalkTree(object, [&](GameObject& o) {
        o.dying_ = true;
        o.lifeline_->alive = false;
        Unregister(o);
        for (auto& c : o.components_) {
            c->dying_ = true;
            c->lifeline_->alive = false;
            Unregister(*c);
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                b->live_ = false;
                RemoveFromRegistry(*b);
                tasks_.StopAll(*b);
            }
        }
    });
}

void Engine::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObjectNow(*go);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*component);
    }
}

// Runs in stages: mark the subtree as dying, OnDisable on every live behaviour, OnDestroy on every
// awoken one, then detach, kill and bury. No OnDestroy of this pass runs before all its OnDisable
// calls are done, so behaviours can still reach each other while they shut down.
void Engine::DestroyGameObjectNow(GameObject& object) {
    if (object.dying_ || !object.IsAlive()) {
        return;
    }
    CallbackScope scope{*this};
    // Held weakly, because a hook below may destroy the parent.
    WeakRef<GameObject> parent{object.parent_};
    // Marked before any hook runs: a hook that destroys a child of this subtree returns early, and
    // RefreshBehaviour does not enable anything here again.
    WalkTree(object, [](GameObject& o) {
        o.dying_ = true;
        for (auto& c : o.components_) {
            c->dying_ = true;
        }
    });
    std::vector<WeakRef<Behaviour>> behaviours;
    SnapshotBehaviours(object, behaviours);
    for (const auto& ref : behaviours) {
        if (Behaviour* b = ref.get(); b != nullptr && b->live_) {
            // Cleared before the hook, so that a nested destruction does not call OnDisable a
            // second time. destroyed_ guards OnDestroy below in the same way.
            b->live_ = false;
            RemoveFromRegistry(*b);
            CallHook(*b, [&] { b->OnDisable(); });
            if (ref) {
                tasks_.StopAll(*b);
            }
        }
    }
    for (const auto& ref : behaviours) {
        if (Behaviour* b = ref.get(); b != nullptr && b->awoken_ && !b->destroyed_) {
            b->destroyed_ = true;
            CallHook(*b, [&] { b->OnDestroy(); });
        }
    }
    // A hook may have destroyed an ancestor, which kills this subtree along with it. Nothing is
    // left to detach then.
    if (!object.IsAlive()) {
        return;
    }
    std::unique_ptr<GameObject> owned = Detach(object);
    KillSubtree(object);
    Touch();
    // A dying parent is about to go itself, so it is not told about the lost child.
    if (GameObject* p = parent.get(); p != nullptr && !p->dying_) {
        NotifyChildrenChanged(*p);
    }
    if (owned) {
        Bury(std::move(owned));
    }
}

// The same order as for an object, for one component: OnDisable, end of tasks, OnDestroy, then
// removal from the owner. The owner itself stays.
void Engine::DestroyComponentNow(Component& component) {
    if (component.dying_ || !component.IsAlive()) {
        return;
    }
    CallbackScope scope{*this};
    component.dying_ = true;
    WeakRef<Component> self{&component};
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->live_) {
            b->live_ = false;
            RemoveFromRegistry(*b);
            CallHook(*b, [&] { b->OnDisable(); });
            tasks_.StopAll(*b);
        }
        if (b->awoken_ && !b->destroyed_) {
            b->destroyed_ = true;
            CallHook(*b, [&] { b->OnDestroy(); });
        }
    }
    // A hook may have destroyed the owning object, and this component with it.
    if (!self) {
        return;
    }
    GameObject& owner = component.gameObject();
    // Looked up after the hooks, since they may add or remove components and so invalidate an
    // earlier iterator.
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &component; });
    component.lifeline_->alive = false;
    Unregister(component);
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        RemoveFromRegistry(*b);
        tasks_.StopAll(*b);
    }
    Touch();
    if (it != owner.components_.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        owner.components_.erase(it);
        Bury(std::move(owned));
    }
}

// The due time counts from the current frame time: a delay of 0.5 queued at 2.0 is due at 2.5, and
// a delay of 0 is due at this frame's flush.
void Engine::QueueDestroy(Object& object, double delaySeconds) {
    object.pendingDestroy_ = true;
    destroyQueue_.push_back(
        DestroyRequest{WeakRef<Object>{&object}, object.instanceId(), time_.frameTime() + delaySeconds});
}

void Engine::FlushDestroyQueue() {
    CallbackScope scope{*this};
    // Destroys requested by OnDestroy hooks during the flush are carried out in the same flush.
    for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
        destroyScratch_.clear();
        destroyScratch_.swap(destroyQueue_);
        bool any = false;
        // The small tolerance keeps rounding in the sum of time and delay from postponing a
        // request by a frame.
        const double now = time_.frameTime() + 1e-9;
        for (auto& request : destroyScratch_) {
            if (request.at > now) {
                // Not due yet, so it goes back into the queue. A pass that finds only such
                // requests ends the loop, as further passes would find the same.
                destroyQueue_.push_back(std::move(request));
                continue;
            }
            any = true;
            // The object may have been destroyed since the request; then the id no longer resolves
            // and the request is dropped.
            if (Object* object = FindObjectById(request.id); object != nullptr && object == request.object.get()) {
                DestroyNow(*object);
            }
        }
        destroyScratch_.clear();
        if (!any) {
            break;
        }
    }
}

void Engine::Bury(std::unique_ptr<Object> object) { graveyard_.push_back(std::move(object)); }

void Engine::ReleaseGraveyard() {
    // Destructors of components may not touch the engine, but loop in case a destructor buried more.
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<Object>> dead;
        // Swapped out first, so that anything buried by a destructor lands in the emptied
        // graveyard_ and not in the list being cleared.
        dead.swap(graveyard_);
        dead.clear();
    }
}

}  // namespace engine

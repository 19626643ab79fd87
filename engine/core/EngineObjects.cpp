// The object side of the Engine: registration, the lifecycle of behaviours, activation, destruction, reparenting
// and the per-frame dispatch. Every walk over the tree first takes a snapshot of weak handles, so hooks may change
// the tree freely; memory of destroyed objects is released only when no hook is on the stack.

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

template <class Fn>
void WalkTree(GameObject& object, Fn&& fn) {
    fn(object);
    for (int i = 0; i < object.childCount(); ++i) {
        WalkTree(*object.GetChild(i), fn);
    }
}

void SnapshotBehaviours(GameObject& root, std::vector<WeakRef<Behaviour>>& out) {
    WalkTree(root, [&](GameObject& o) {
        for (int i = 0; i < o.componentCount(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o.GetComponentAt(i))) {
                out.emplace_back(b);
            }
        }
    });
}

}  // namespace

void Engine::LogHookException(std::exception_ptr error) {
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
    c.gameObject_ = &owner;
    Register(c);
    owner.components_.push_back(std::move(component));
    Touch();
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b == nullptr) {
        return;
    }
    if (buildDepth_ > 0) {
        b->buildDeferred_ = true;
        pendingBuild_.emplace_back(b);
        return;
    }
    RefreshBehaviour(*b);
}

void Engine::RefreshBehaviour(Behaviour& b) {
    if (b.dying_ || b.buildDeferred_ || !b.IsAlive()) {
        return;
    }
    WeakRef<Behaviour> self{&b};
    GameObject& go = b.gameObject();
    if (go.activeInHierarchy_ && !b.awoken_) {
        b.awoken_ = true;
        CallHook(b, [&] { b.Awake(); });
        if (!self || b.dying_) {
            return;
        }
    }
    const bool shouldBeLive = b.enabled_ && go.activeInHierarchy_ && !go.dying_;
    if (shouldBeLive && !b.live_) {
        if (shuttingDown_) {
            return;
        }
        b.live_ = true;
        AddToRegistry(b);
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
        o.activeInHierarchy_ = o.activeSelf_ && (o.parent_ == nullptr || o.parent_->activeInHierarchy_);
    });
}

void Engine::RefreshSubtree(GameObject& root) {
    std::vector<WeakRef<Behaviour>> targets;
    SnapshotBehaviours(root, targets);
    for (const auto& target : targets) {
        if (Behaviour* b = target.get()) {
            RefreshBehaviour(*b);
        }
    }
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
    if (--buildDepth_ > 0) {
        return;
    }
    CallbackScope scope{*this};
    // Index loop: waking components may create more (outside the build, so they wake at once).
    std::vector<WeakRef<Behaviour>> pending;
    pending.swap(pendingBuild_);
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

void Engine::DestroyGameObjectNow(GameObject& object) {
    if (object.dying_ || !object.IsAlive()) {
        return;
    }
    CallbackScope scope{*this};
    WeakRef<GameObject> parent{object.parent_};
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
    if (!object.IsAlive()) {
        return;
    }
    std::unique_ptr<GameObject> owned = Detach(object);
    KillSubtree(object);
    Touch();
    if (GameObject* p = parent.get(); p != nullptr && !p->dying_) {
        NotifyChildrenChanged(*p);
    }
    if (owned) {
        Bury(std::move(owned));
    }
}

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
    if (!self) {
        return;
    }
    GameObject& owner = component.gameObject();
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

void Engine::QueueDestroy(Object& object, double delaySeconds) {
    object.pendingDestroy_ = true;
    destroyQueue_.push_back(DestroyRequest{WeakRef<Object>{&object}, object.instanceId(), time_.frameTime() + delaySeconds});
}

void Engine::FlushDestroyQueue() {
    CallbackScope scope{*this};
    // Destroys requested by OnDestroy hooks during the flush are carried out in the same flush.
    for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
        destroyScratch_.clear();
        destroyScratch_.swap(destroyQueue_);
        bool any = false;
        const double now = time_.frameTime() + 1e-9;
        for (auto& request : destroyScratch_) {
            if (request.at > now) {
                destroyQueue_.push_back(std::move(request));
                continue;
            }
            any = true;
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
        dead.swap(graveyard_);
        dead.clear();
    }
}

void Engine::MakePersistent(GameObject& object) { MoveRootToScene(object, scenes_.persistentScene()); }

void Engine::MoveRootToScene(GameObject& root, Scene& scene) {
    if (root.scene_ == &scene) {
        return;
    }
    std::unique_ptr<GameObject> owned = Detach(root);
    if (!owned) {
        return;
    }
    WalkTree(root, [&](GameObject& o) { o.scene_ = &scene; });
    scene.roots_.push_back(std::move(owned));
    Touch();
}

void Engine::Reparent(GameObject& object, GameObject* parent, int index) {
    WeakRef<GameObject> oldParent{object.parent_};
    std::unique_ptr<GameObject> owned = Detach(object);
    if (!owned) {
        return;
    }
    Scene* scene = parent != nullptr ? parent->scene_ : object.scene_;
    auto& siblings = parent != nullptr ? parent->children_ : scene->roots_;
    const auto position = (index < 0 || index > static_cast<int>(siblings.size()))
                              ? siblings.end()
                              : siblings.begin() + index;
    siblings.insert(position, std::move(owned));
    object.parent_ = parent;
    WalkTree(object, [&](GameObject& o) { o.scene_ = scene; });
    Touch();
    const bool before = object.activeInHierarchy_;
    UpdateActiveInHierarchy(object);
    WeakRef<GameObject> self{&object};
    NotifyParentChanged(object);
    if (GameObject* p = oldParent.get(); p != nullptr && !p->dying_) {
        NotifyChildrenChanged(*p);
    }
    if (parent != nullptr && self) {
        NotifyChildrenChanged(*parent);
    }
    if (self && before != object.activeInHierarchy_ && !object.dying_) {
        RefreshSubtree(object);
    }
}

void Engine::NotifyChildrenChanged(GameObject& parent) {
    if (parent.components_.empty()) {
        return;
    }
    std::vector<WeakRef<Component>> targets;
    for (auto& c : parent.components_) {
        targets.emplace_back(c.get());
    }
    for (const auto& ref : targets) {
        if (Component* c = ref.get()) {
            try {
                c->OnChildrenChanged();
            } catch (...) {
                LogHookException(std::current_exception());
            }
        }
    }
}

void Engine::NotifyParentChanged(GameObject& root) {
    std::vector<WeakRef<Component>> targets;
    WalkTree(root, [&](GameObject& o) {
        for (auto& c : o.components_) {
            targets.emplace_back(c.get());
        }
    });
    for (const auto& ref : targets) {
        if (Component* c = ref.get()) {
            try {
                c->OnParentChanged();
            } catch (...) {
                LogHookException(std::current_exception());
            }
        }
    }
}

bool Engine::DeliverMessage(GameObject& object, std::string_view message, const std::any& argument) {
    std::vector<WeakRef<Behaviour>> targets;
    for (auto& c : object.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            targets.emplace_back(b);
        }
    }
    bool handled = false;
    for (const auto& ref : targets) {
        if (Behaviour* b = ref.get()) {
            CallHook(*b, [&] { handled = b->ReceiveMessage(message, argument) || handled; });
        }
    }
    return handled;
}

void Engine::DispatchAll(Dispatch which) {
    ++registryWalking_;
    const std::size_t count = registry_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = registry_[i];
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

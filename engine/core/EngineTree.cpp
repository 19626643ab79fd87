// Moves in the object tree (reparenting, persistent and other scenes), the notifications they raise, and named
// messages.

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

// Keeps an object alive across scene changes simply by making it a root of the persistent scene.
void Engine::MakePersistent(GameObject& object) { MoveRootToScene(object, scenes_.persistentScene()); }

void Engine::MoveRootToScene(GameObject& root, Scene& scene) {
    // An object already in that scene keeps its place among the roots; detaching and appending it
    // would move it to the end.
    if (root.scene_ == &scene) {
        return;
    }
    std::unique_ptr<GameObject> owned = Detach(root);
    if (!owned) {
        return;
    }
    // Each object holds its own scene pointer, so the whole subtree is rewritten, not just its
    // root.
    WalkTree(root, [&](GameObject& o) { o.scene_ = &scene; });
    scene.roots_.push_back(std::move(owned));
    Touch();
}

void Engine::Reparent(GameObject& object, GameObject* parent, int index) {
    // Taken before parent_ is overwritten, and weak because the hooks run below may destroy the
    // old parent before its turn comes.
    WeakRef<GameObject> oldParent{object.parent_};
    std::unique_ptr<GameObject> owned = Detach(object);
    if (!owned) {
        return;
    }
    // Without a new parent the object stays in its own scene and joins that scene's roots.
    Scene* scene = parent != nullptr ? parent->scene_ : object.scene_;
    auto& siblings = parent != nullptr ? parent->children_ : scene->roots_;
    // With 3 siblings, index 1 lands between the first and second, while 3, 4 and -1 all append.
    const auto position =
        (index < 0 || index > static_cast<int>(siblings.size())) ? siblings.end() : siblings.begin() + index;
    siblings.insert(position, std::move(owned));
    object.parent_ = parent;
    WalkTree(object, [&](GameObject& o) { o.scene_ = scene; });
    Touch();
    // The tree is relinked before any hook runs, so hooks see the new parent and scene. The old
    // state is kept to tell whether the move changed it.
    const bool before = object.activeInHierarchy_;
    UpdateActiveInHierarchy(object);
    // Any hook below may destroy the object, so self is tested before the object is touched again.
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

// Hooks may add or remove components, so weak references are collected first instead of iterating
// the live list. A component destroyed by an earlier hook is skipped, and one added meanwhile is
// not called.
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
    // The snapshot takes in every descendant, so components deep in the subtree also learn that an
    // ancestor moved.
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
            // ReceiveMessage stands left of the || so that it runs even when an earlier behaviour
            // has handled the message; swapped, short-circuiting would skip it.
            CallHook(*b, [&] { handled = b->ReceiveMessage(message, argument) || handled; });
        }
    }
    return handled;
}

}  // namespace engine

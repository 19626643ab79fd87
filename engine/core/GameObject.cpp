/*
 * Builds and edits the tree of scene objects, searches it by path, name or tag, and sends messages
 * through it. A new object is registered with the engine and given its scene and active state
 * before its owner's list takes it over. Reparenting, attaching components and delivering messages
 * are prepared here, then handed to Engine inside a CallbackScope. Searches walk the live child
 * lists, whereas broadcast and upward messages first collect weak references, because handlers may
 * change the tree.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_{std::move(name)} {}

GameObject::~GameObject() {
    // Children and components go first, while this object is still whole for their destructors.
    children_.clear();
    // Left to implicit destruction, components_ would go before children_, since members are
    // destroyed in reverse order of declaration.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine& engine = Engine::Current();
    if (parent != nullptr && !parent->IsAlive()) {
        Log::Error("GameObject '" + name + "' was created under a destroyed parent; it becomes a root object");
        parent = nullptr;
    }
    if (parent == nullptr) {
        Scene* scene = engine.scenes().buildingScene();
        return Create(std::move(name), scene != nullptr ? *scene : engine.scenes().activeScene());
    }
    std::unique_ptr<GameObject> object{new GameObject{std::move(name)}};
    GameObject* raw = object.get();
    engine.Register(*raw);
    raw->scene_ = parent->scene_;
    raw->parent_ = parent;
    // Copying the parent's state is enough, because a new object's own flag starts out true.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(object));
    engine.Touch();
    // Comes last so that the parent's hooks find the child fully linked.
    engine.NotifyChildrenChanged(*parent);
    return raw;
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
    Engine& engine = Engine::Current();
    std::unique_ptr<GameObject> object{new GameObject{std::move(name)}};
    GameObject* raw = object.get();
    engine.Register(*raw);
    raw->scene_ = &scene;
    // A root has no ancestors, so its own flag, initially true, decides alone.
    raw->activeInHierarchy_ = true;
    scene.roots_.push_back(std::move(object));
    engine.Touch();
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    Engine& engine = Engine::Current();
    Engine::CallbackScope scope{engine};
    activeSelf_ = active;
    engine.Touch();
    // The object's own flag can change without any effect in the hierarchy: under an inactive
    // parent, SetActive(true) leaves this state false and no refresh runs.
    const bool before = activeInHierarchy_;
    engine.UpdateActiveInHierarchy(*this);
    if (before != activeInHierarchy_ && !dying_) {
        engine.RefreshSubtree(*this);
    }
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_ != nullptr) {
        o = o->parent_;
    }
    return *o;
}

void GameObject::SetParent(GameObject* parent, int index) {
    // With the same parent only the order can change. A negative index leaves it alone here,
    // unlike in SetSiblingIndex, where it means last.
    if (parent == parent_) {
        if (index >= 0) {
            SetSiblingIndex(index);
        }
        return;
    }
    // A cycle would make the loops that climb parent_, such as those in root and Path, run
    // forever.
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("Cannot move '" + name_ + "' under '" + parent->name_ + "': it would become its own ancestor");
        return;
    }
    if (parent != nullptr && !parent->IsAlive()) {
        Log::Error("Cannot move '" + name_ + "' under a destroyed object");
        return;
    }
    Engine& engine = Engine::Current();
    Engine::CallbackScope scope{engine};
    engine.Reparent(*this, parent, index);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)].get();
}

// Scans the owner's list, so the cost grows with the number of siblings; -1 means the list does
// not hold this object.
int GameObject::GetSiblingIndex() const {
    const auto& siblings = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    const int current = GetSiblingIndex();
    if (current < 0) {
        return;
    }
    const int last = static_cast<int>(siblings.size()) - 1;
    // With 4 siblings, both -1 and 9 become 3.
    const int target = (index < 0 || index > last) ? last : index;
    if (target == current) {
        return;
    }
    auto self = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    // The target is the final position, so removing the object first needs no index correction.
    // Moving B to 3 in A B C D leaves A C D after the erase, then gives A C D B.
    siblings.insert(siblings.begin() + target, std::move(self));
    Engine& engine = Engine::Current();
    engine.Touch();
    // Reordering roots raises no notification, as there is no parent to receive it.
    if (parent_ != nullptr) {
        Engine::CallbackScope scope{engine};
        engine.NotifyChildrenChanged(*parent_);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Engine& engine = Engine::Current();
    Engine::CallbackScope scope{engine};
    engine.AttachComponent(*this, std::move(component));
}

namespace {

// Splits "Panel/Title" into "Panel" and a rest of "Title". Both "Panel" and "Panel/" leave the
// rest empty, so a trailing slash is ignored. The results are views into the caller's text.
std::string_view FirstElement(std::string_view path, std::string_view& rest) {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        rest = {};
        return path;
    }
    rest = path.substr(slash + 1);
    return path.substr(0, slash);
}

GameObject* FindRelative(const GameObject& from, std::string_view path, bool includeInactive) {
    std::string_view rest;
    const std::string_view first = FirstElement(path, rest);
    for (GameObject* child : from.children()) {
        if (child->name() == first && (includeInactive || child->activeInHierarchy())) {
            if (rest.empty()) {
                return child;
            }
            // Siblings may share a name, so a failed descent goes on to the next match: if the
            // first "Panel" has no "Title", a second "Panel" is still tried.
            if (GameObject* found = FindRelative(*child, rest, includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Same matching as FindRelative, but the first element is compared with the given roots instead of
// an object's children.
GameObject* FindFromRoots(const std::vector<GameObject*>& roots, std::string_view path, bool includeInactive) {
    std::string_view rest;
    const std::string_view first = FirstElement(path, rest);
    for (GameObject* root : roots) {
        if (root->name() == first && (includeInactive || root->activeInHierarchy())) {
            if (rest.empty()) {
                return root;
            }
            if (GameObject* found = FindRelative(*root, rest, includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

GameObject* FindByName(GameObject& object, std::string_view name, bool includeInactive) {
    // An inactive object rules out its whole branch, since nothing below it can be active in the
    // hierarchy.
    if (!includeInactive && !object.activeInHierarchy()) {
        return nullptr;
    }
    if (object.name() == name) {
        return &object;
    }
    for (GameObject* child : object.children()) {
        if (GameObject* found = FindByName(*child, name, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

// Visits an object before its descendants, over the live child lists, so fn must not add or remove
// children.
template <class Fn>
void Walk(GameObject& object, Fn&& fn) {
    fn(object);
    for (GameObject* child : object.children()) {
        Walk(*child, fn);
    }
}

}  // namespace

GameObject* GameObject::FindChild(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    return FindRelative(*this, path, true);
}

GameObject* GameObject::Find(std::string_view path, bool includeInactive) {
    if (path.empty()) {
        return nullptr;
    }
    // Only one leading slash is dropped. "/Canvas" therefore becomes a plain name and still
    // matches at any depth, not just among the roots.
    if (path.front() == '/') {
        path.remove_prefix(1);
    }
    Engine& engine = Engine::Current();
    if (path.find('/') == std::string_view::npos) {
        for (GameObject* root : Scene::AllLoadedRootObjects()) {
            if (GameObject* found = FindByName(*root, path, includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    // Root objects are tried before scene names, so in "main/Canvas" a root called "main" that has
    // a child "Canvas" wins over a scene called "main".
    if (GameObject* found = FindFromRoots(Scene::AllLoadedRootObjects(), path, includeInactive)) {
        return found;
    }
    // The first element may name a scene.
    std::string_view rest;
    const std::string_view sceneName = FirstElement(path, rest);
    for (Scene* scene : engine.scenes().LoadedScenes()) {
        if (scene->name() == sceneName) {
            if (GameObject* found = FindFromRoots(scene->GetRootGameObjects(), rest, includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* root : Scene::AllLoadedRootObjects()) {
        GameObject* found = nullptr;
        Walk(*root, [&](GameObject& o) {
            // Walk cannot stop early, so the null test keeps the first match and ignores later
            // ones in the same tree.
            if (found == nullptr && o.activeInHierarchy() && o.CompareTag(tag)) {
                found = &o;
            }
        });
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (GameObject* root : Scene::AllLoadedRootObjects()) {
        Walk(*root, [&](GameObject& o) {
            // Walk also enters inactive branches, so the state is tested on each object.
            if (o.activeInHierarchy() && o.CompareTag(tag)) {
                found.push_back(&o);
            }
        });
    }
    return found;
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
        // Climbs while prepending: "Name", then "Child/Name", then "Root/Child/Name".
        path = o->name_ + "/" + path;
    }
    return path;
}

bool GameObject::SendMessage(std::string_view message, const std::any& argument) {
    Engine& engine = Engine::Current();
    Engine::CallbackScope scope{engine};
    return engine.DeliverMessage(*this, message, argument);
}

bool GameObject::BroadcastMessage(std::string_view message, const std::any& argument, bool includeInactive) {
    Engine& engine = Engine::Current();
    Engine::CallbackScope scope{engine};
    // The receivers are fixed before the first handler runs. Objects a handler creates are not
    // reached, destroyed ones are skipped, and the active state is not tested again in the loop
    // below.
    std::vector<WeakRef<GameObject>> targets;
    Walk(*this, [&](GameObject& o) {
        if (includeInactive || o.activeInHierarchy()) {
            targets.emplace_back(&o);
        }
    });
    bool handled = false;
    for (const auto& target : targets) {
        if (GameObject* o = target.get()) {
            // Delivery stands left of the || so that one object handling the message does not keep
            // it from the rest.
            handled = engine.DeliverMessage(*o, message, argument) || handled;
        }
    }
    return handled;
}

bool GameObject::SendMessageUpwards(std::string_view message, const std::any& argument) {
    Engine& engine = Engine::Current();
    Engine::CallbackScope scope{engine};
    std::vector<WeakRef<GameObject>> targets;
    // The ancestors are recorded up front, so a handler that reparents an object does not alter
    // the route. Inactive ancestors are included.
    for (GameObject* o = this; o != nullptr; o = o->parent_) {
        targets.emplace_back(o);
    }
    bool handled = false;
    for (const auto& target : targets) {
        if (GameObject* o = target.get()) {
            handled = engine.DeliverMessage(*o, message, argument) || handled;
        }
    }
    return handled;
}

}  // namespace engine

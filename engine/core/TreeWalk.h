#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"

// Walks of the object tree shared by the Engine's source files.
namespace engine::detail {

template <class Fn>
void WalkTree(GameObject& object, Fn&& fn) {
    fn(object);
    for (int i = 0; i < object.childCount(); ++i) {
        WalkTree(*object.GetChild(i), fn);
    }
}

// Weak handles to every behaviour of the subtree in tree order: hooks called over them may change the tree.
inline void SnapshotBehaviours(GameObject& root, std::vector<WeakRef<Behaviour>>& out) {
    WalkTree(root, [&](GameObject& o) {
        for (int i = 0; i < o.componentCount(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(o.GetComponentAt(i))) {
                out.emplace_back(b);
            }
        }
    });
}

}  // namespace engine::detail

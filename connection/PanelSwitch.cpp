/*
 * Switches panels and clears list entries, and accepts a null object throughout. Discard and
 * LiveChildCount work together: a discarded card stays a child until the frame ends, so the count
 * leaves it out.
 */
#include "connection/PanelSwitch.h"

#include "engine/core/Object.h"
#include "ui/UIObject.h"

void PanelSwitch::Show(engine::GameObject* object, bool shown) {
    if (object == nullptr) {
        return;
    }
    auto* animated = object->GetComponent<UIObject>();
    // A panel under a hidden parent has nothing to play; it is switched at once so that it stays hidden.
    if (animated != nullptr && (shown || object->activeInHierarchy())) {
        // The animated panel does the switching itself. Falling through to the plain SetActive
        // would disable a disappearing panel at once and cut its transition short.
        animated->SetActive(shown);
        return;
    }
    object->SetActive(shown);
}

bool PanelSwitch::IsShowing(const engine::GameObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

int PanelSwitch::LiveChildCount(const engine::GameObject* object) {
    if (object == nullptr) {
        return 0;
    }
    int count{0};
    for (const engine::GameObject* child : object->children()) {
        count += child->IsPendingDestroy() ? 0 : 1;
    }
    return count;
}

void PanelSwitch::Discard(engine::GameObject* object) {
    if (object == nullptr || object->IsPendingDestroy()) {
        return;
    }
    object->SetActive(false);
    engine::Object::Destroy(object);
}

/*
 * Ties GUI behaviours to their rect transform and signals structure changes when one is created or
 * destroyed.
 */
#include "engine/gui/UIBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/gui/GuiStructure.h"
#include "engine/gui/RectTransform.h"

namespace engine {

UIBehaviour::UIBehaviour() { GuiStructure::Changed(); }

UIBehaviour::~UIBehaviour() { GuiStructure::Changed(); }

void UIBehaviour::Awake() {
    if (gameObject().GetComponent<RectTransform>() == nullptr) {
        gameObject().AddComponent<RectTransform>();
    }
}

RectTransform& UIBehaviour::rectTransform() const {
    // The version is compared before the pointer is used, since after a structure change it may
    // refer to a destroyed transform.
    if (rect_ != nullptr && rectStructure_ == GuiStructure::version()) {
        return *rect_;
    }
    RectTransform* rect{gameObject().GetComponent<RectTransform>()};
    if (rect == nullptr) {
        // Only before Awake: the object has no rect transform yet.
        rect = gameObject().AddComponent<RectTransform>();
    }
    rect_ = rect;
    // Read after AddComponent, so a version raised by that call does not make the new entry stale.
    rectStructure_ = GuiStructure::version();
    return *rect;
}

}  // namespace engine

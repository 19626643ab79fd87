/*
 * Sums up the groups over an object by walking from it to the root, stopping early at an active
 * group that ignores its parents.
 */
#include "engine/gui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* at{&object}; at != nullptr; at = at->parent()) {
        for (int i{0}; i < at->componentCount(); ++i) {
            const auto* group{dynamic_cast<const CanvasGroup*>(at->GetComponentAt(i))};
            // A disabled group counts for nothing, its ignoreParentGroups included.
            if (group == nullptr || !group->isActiveAndEnabled()) {
                continue;
            }
            // Tested before ignoreParentGroups, so a group with interactable off blocks even when
            // it ignores its parents.
            if (!group->interactable) {
                return false;
            }
            if (group->ignoreParentGroups) {
                return true;
            }
        }
    }
    return true;
}

float CanvasGroup::AlphaOver(const GameObject& object) {
    float product{1.0F};
    for (const GameObject* at{&object}; at != nullptr; at = at->parent()) {
        for (int i{0}; i < at->componentCount(); ++i) {
            const auto* group{dynamic_cast<const CanvasGroup*>(at->GetComponentAt(i))};
            if (group == nullptr || !group->isActiveAndEnabled()) {
                continue;
            }
            // Multiplied before the stop, so the stopping group's own alpha counts: 0.5 inside 0.8
            // gives 0.4, or 0.5 when the inner one ignores its parents.
            product *= group->alpha;
            if (group->ignoreParentGroups) {
                return product;
            }
        }
    }
    return product;
}

}  // namespace engine

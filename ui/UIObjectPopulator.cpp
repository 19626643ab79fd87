/*
 * Walks its whole tree each time it is enabled, adds the missing panels and sets the curve on new
 * and existing ones alike.
 */
#include "ui/UIObjectPopulator.h"

#include "engine/core/GameObject.h"
#include "engine/gui/RectTransform.h"
#include "ui/UIObject.h"

void UIObjectPopulator::OnEnable() { AddUIObjectComponentToAllUI(); }

void UIObjectPopulator::AddUIObjectComponentToAllUI() {
    // Collected first: adding components while walking the tree is not allowed.
    for (engine::RectTransform* rect : GetComponentsInChildren<engine::RectTransform>(true)) {
        engine::GameObject& object{rect->gameObject()};
        UIObject* panel{object.GetComponent<UIObject>()};
        if (panel == nullptr) {
            panel = object.AddComponent<UIObject>();
        }
        if (panel == nullptr) {
            continue;
        }
        panel->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
        // A panel just added has empty lists, so its durations become 0 and a transition lasts one
        // frame.
        if (panel->onEnableTransition.empty()) {
            panel->onEnableTransitionDuration = 0.0F;
        }
        if (panel->onDisableTransition.empty()) {
            panel->onDisableTransitionDuration = 0.0F;
        }
        // For a shown object this makes the panel's next OnEnable skip its transition once.
        panel->activatedThroughOwnFunction = object.activeInHierarchy();
    }
}

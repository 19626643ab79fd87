#pragma once

#include "engine/gui/UIBehaviour.h"

namespace engine {

class GameObject;

// An opacity group over an object and everything below it: alpha multiplies
// the drawing (nested groups multiply), `interactable` off makes the controls
// inside ignore the pointer, `blocksRaycasts` off lets the pointer through to
// what lies behind. ignoreParentGroups makes the groups above it count for
// nothing here and below.
class CanvasGroup final : public UIBehaviour {
public:
    float alpha{1.0F};
    bool interactable{true};
    bool blocksRaycasts{true};
    bool ignoreParentGroups{false};

    // Whether the groups over `object` (itself included) let controls react.
    static bool AllowsInteraction(const GameObject& object);
    // The product of the alphas of the groups over `object`.
    static float AlphaOver(const GameObject& object);
};

}  // namespace engine

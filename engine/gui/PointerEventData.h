#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/render/Vector2.h"

namespace engine {

// What a pointer handler is told. Positions are screen pixels with the origin
// at the bottom-left (RectTransformUtility converts them into an element's
// space). One record per pointer lives from its press to its release.
struct PointerEventData {
    int pointerId{0};
    Vector2 position{};
    // Movement since the previous event of this pointer.
    Vector2 delta{};
    Vector2 pressPosition{};
    Vector2 scrollDelta{};
    // The topmost raycast target under the pointer at this event.
    WeakRef<GameObject> pointerCurrentRaycast;
    // The object that took the press (a press or click handler), and the one hit.
    WeakRef<GameObject> pointerPress;
    WeakRef<GameObject> rawPointerPress;
    // The object that takes the drag, once the pointer moved past the threshold.
    WeakRef<GameObject> pointerDrag;
    bool eligibleForClick{false};
    bool dragging{false};
    // A drag handler may clear this in OnInitializePotentialDrag to start dragging at once.
    bool useDragThreshold{true};
    int clickCount{0};
    float clickTime{0.0F};
    bool used{false};

    void Use() { used = true; }
};

}  // namespace engine

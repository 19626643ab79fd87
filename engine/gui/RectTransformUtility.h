#pragma once

#include "engine/render/Vector2.h"

namespace engine {

class RectTransform;

// Conversions between screen pixels (origin bottom-left, as pointer events
// give them) and the space of an element, through its root canvas's scale.
class RectTransformUtility {
public:
    // The point in the element's own space (relative to its pivot); false
    // when the element is scaled to nothing.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint);
    // A point of the element's space on the screen (origin bottom-left).
    static Vector2 LocalPointToScreenPoint(const RectTransform& rect, const Vector2& localPoint);
};

}  // namespace engine

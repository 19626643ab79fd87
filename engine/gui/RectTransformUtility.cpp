/*
 * Converts points between screen pixels and an element's local space by pairing its
 * local-to-canvas transform with the root canvas's scale; the hit test builds on the
 * screen-to-local conversion.
 */
#include "engine/gui/RectTransformUtility.h"

#include "engine/gui/Canvas.h"
#include "engine/gui/RectTransform.h"

namespace engine {

namespace {

// Without a root canvas the scale is 1, so screen and canvas units coincide.
float ScaleOf(const RectTransform& rect) {
    const Canvas* canvas{rect.rootCanvas()};
    return canvas != nullptr ? canvas->scaleFactor() : 1.0F;
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              Vector2& localPoint) {
    const Affine2D toCanvas{rect.LocalToCanvas()};
    // A zero determinant has no inverse; localPoint is then left unwritten.
    if (toCanvas.Determinant() == 0.0F) {
        return false;
    }
    localPoint = toCanvas.Inverse().Apply(screenPoint / ScaleOf(rect));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint) {
    Vector2 local{};
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) {
        return false;
    }
    const Rect r{rect.rect()};
    // Edges count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::LocalPointToScreenPoint(const RectTransform& rect, const Vector2& localPoint) {
    return rect.LocalToCanvas().Apply(localPoint) * ScaleOf(rect);
}

}  // namespace engine

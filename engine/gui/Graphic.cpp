#include "engine/gui/Graphic.h"

namespace engine {

Color Graphic::DrawColor(float groupAlpha) const {
    Color c{color * stateTint_};
    c.a *= groupAlpha * rendererAlpha_;
    return c;
}

bool Graphic::HitTest(const Vector2& localPoint, const Rect& rect) const {
    // Edges count as inside, so a tap on the border of a thin element still lands.
    return localPoint.x >= rect.xMin() && localPoint.x <= rect.xMax() && localPoint.y >= rect.yMin() &&
           localPoint.y <= rect.yMax();
}

}  // namespace engine

#include "engine/gui/GraphicDrawContext.h"

#include <cmath>
#include <numbers>

namespace engine {

void GraphicDrawContext::Place(const Rect& local, Rect& deviceRect, Rotation2D& rotation) const {
    const Affine2D& m{localToDevice};
    const Vector2 center{m.Apply(local.center())};
    const float scaleX{std::sqrt(m.a * m.a + m.b * m.b)};
    const float scaleY{std::sqrt(m.c * m.c + m.d * m.d)};
    const Vector2 size{local.width * scaleX, local.height * scaleY};
    deviceRect = Rect{center.x - size.x * 0.5F, center.y - size.y * 0.5F, size.x, size.y};
    // The local x axis lands on (a, b) on screen; with y pointing down a
    // positive angle turns clockwise, which is what the draw list expects.
    const float degrees{std::atan2(m.b, m.a) * 180.0F / std::numbers::pi_v<float>};
    if (std::fabs(degrees) < 1.0e-3F) {
        rotation = Rotation2D{};
    } else {
        rotation = Rotation2D{degrees, center};
    }
}

Rect GraphicDrawContext::DeviceBounds(const Rect& local) const { return localToDevice.MapBounds(local); }

float GraphicDrawContext::LocalToDeviceScale() const {
    const Affine2D& m{localToDevice};
    return std::sqrt(std::fabs(m.Determinant()));
}

}  // namespace engine

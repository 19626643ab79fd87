/*
 * Keeps a list of points and turns them into one polyline in the draw list. The setters only
 * change the stored points; Populate maps them to device pixels anew at each call, so a changed
 * rectangle or transform needs no update here.
 */
#include "engine/gui/LineRenderer.h"

#include <algorithm>

namespace engine {

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) {
        positions_[static_cast<std::size_t>(index)] = position;
    }
}

// An index out of range gives a default vector, just as SetPosition ignores one.
Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        return Vector3{};
    }
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

int LineRenderer::GetPositions(std::span<Vector3> out) const {
    const std::size_t count{std::min(out.size(), positions_.size())};
    std::copy_n(positions_.begin(), count, out.begin());
    return static_cast<int>(count);
}

void LineRenderer::Populate(GraphicDrawContext& context) {
    const Color drawColor{DrawColor(context.alpha)};
    if (positions_.size() < 2 || drawColor.a <= 0.0F) {
        return;
    }
    const Rect& r{context.rect};
    // Unit square to the rectangle, then to device pixels, as one transform.
    const Affine2D unitToDevice{context.localToDevice * Affine2D{r.width, 0.0F, 0.0F, r.height, r.x, r.y}};
    // The loop needs one extra point for its closing segment: 4 positions make 5 points.
    const std::size_t count{positions_.size() + (loop ? 1 : 0)};
    // The returned span is filled in place below, and all count entries must be written.
    const std::span<Vector2> points{context.list.AddPolyline(count, width * context.LocalToDeviceScale(), drawColor)};
    for (std::size_t i{0}; i < positions_.size(); ++i) {
        const Vector3& p{positions_[i]};
        points[i] = unitToDevice.Apply(Vector2{p.x, p.y});
    }
    if (loop) {
        points[count - 1] = points[0];
    }
}

}  // namespace engine

#include "engine/render/PaintBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextInkBounds.h"

namespace engine {

namespace {

// Antialiased edges reach into the next pixel; pictures land on whole
// pixels and may round a pixel outwards.
constexpr float EdgeMargin{2.0F};

// The box of the finite points, grown by `margin`; empty when none is finite.
Rect PointBounds(std::span<const Vector2> points, float margin) {
    float left{std::numeric_limits<float>::max()};
    float top{std::numeric_limits<float>::max()};
    float right{std::numeric_limits<float>::lowest()};
    float bottom{std::numeric_limits<float>::lowest()};
    for (const Vector2& p : points) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
    }
    if (left > right) {
        return Rect{};
    }
    return Inflated(Rect::MinMax(left, top, right, bottom), margin);
}

}  // namespace

Rect RotatedBounds(const Rect& rect, const Rotation2D& rotation) {
    if (rotation.degrees == 0.0F) {
        return rect;
    }
    const Affine2D turn{Affine2D::Translation(rotation.pivot) * Affine2D::Rotation(rotation.degrees) *
                        Affine2D::Translation(Vector2{-rotation.pivot.x, -rotation.pivot.y})};
    return turn.MapBounds(rect);
}

Rect PaintBoundsOf(const DrawList& list, const DrawCommand& command, TextInkBounds* text) {
    switch (command.type) {
        case DrawCommandType::RectFrame:
            // A pen wider than the rectangle spills over its far side.
            return Inflated(RotatedBounds(command.rect, command.rotation),
                            EdgeMargin + std::max(command.lineWidth, 0.0F));
        case DrawCommandType::FilledRect:
        case DrawCommandType::GradientRect:
        case DrawCommandType::Picture:
            return Inflated(RotatedBounds(command.rect, command.rotation), EdgeMargin);
        case DrawCommandType::Text:
            if (text != nullptr) {
                return text->TextInk(list, command);
            }
            return Rect{0.0F, 0.0F, static_cast<float>(list.width()), static_cast<float>(list.height())};
        case DrawCommandType::Polyline: {
            // A pen crossing a pixel diagonally reaches sqrt(2) half-widths
            // off its centre line; thin lines are drawn one pixel wide.
            const float halfWidth{std::max(command.lineWidth, 1.0F) * 0.5F};
            return PointBounds(list.PointsOf(command), halfWidth * std::numbers::sqrt2_v<float> + EdgeMargin);
        }
        case DrawCommandType::Mesh:
            return PointBounds(list.MeshVerticesOf(command), EdgeMargin);
        case DrawCommandType::PushClip:
        case DrawCommandType::PopClip:
        case DrawCommandType::PushOpacity:
        case DrawCommandType::PopOpacity:
            return Rect{};
    }
    return Rect{};
}

}  // namespace engine

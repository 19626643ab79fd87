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

// The box of the points, grown by `margin`; empty when there are none. A
// point that is not a number is passed over (a comparison with it is false);
// an infinite one stretches the box to the target's edge, which is safe.
Rect PointBounds(std::span<const Vector2> points, float margin) {
    // Four boxes over interleaved points, so that a long trace's points are
    // compared without waiting on one another.
    constexpr float High{std::numeric_limits<float>::max()};
    constexpr float Low{std::numeric_limits<float>::lowest()};
    float left[4]{High, High, High, High};
    float top[4]{High, High, High, High};
    float right[4]{Low, Low, Low, Low};
    float bottom[4]{Low, Low, Low, Low};
    std::size_t i{0};
    for (; i + 4 <= points.size(); i += 4) {
        for (std::size_t k{0}; k < 4; ++k) {
            const Vector2& p{points[i + k]};
            left[k] = p.x < left[k] ? p.x : left[k];
            top[k] = p.y < top[k] ? p.y : top[k];
            right[k] = p.x > right[k] ? p.x : right[k];
            bottom[k] = p.y > bottom[k] ? p.y : bottom[k];
        }
    }
    for (; i < points.size(); ++i) {
        const Vector2& p{points[i]};
        left[0] = p.x < left[0] ? p.x : left[0];
        top[0] = p.y < top[0] ? p.y : top[0];
        right[0] = p.x > right[0] ? p.x : right[0];
        bottom[0] = p.y > bottom[0] ? p.y : bottom[0];
    }
    for (std::size_t k{1}; k < 4; ++k) {
        left[0] = std::min(left[0], left[k]);
        top[0] = std::min(top[0], top[k]);
        right[0] = std::max(right[0], right[k]);
        bottom[0] = std::max(bottom[0], bottom[k]);
    }
    if (left[0] > right[0] || top[0] > bottom[0]) {
        return Rect{};
    }
    return Inflated(Rect::MinMax(left[0], top[0], right[0], bottom[0]), margin);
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

#pragma once

#include <algorithm>

#include "engine/render/Vector2.h"

namespace engine {

// An axis-aligned rectangle: position of its minimum corner and its size. In
// the GUI the minimum corner is bottom-left (y up); in the draw list it is
// top-left (device pixels, y down). Value type.
struct Rect {
    float x{0.0F};
    float y{0.0F};
    float width{0.0F};
    float height{0.0F};

    constexpr Rect() = default;
    constexpr Rect(float xValue, float yValue, float w, float h) : x{xValue}, y{yValue}, width{w}, height{h} {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x{position.x}, y{position.y}, width{size.x}, height{size.y} {}

    static constexpr Rect MinMax(float xMinValue, float yMinValue, float xMaxValue, float yMaxValue) {
        return Rect{xMinValue, yMinValue, xMaxValue - xMinValue, yMaxValue - yMinValue};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return Vector2{x, y}; }
    constexpr Vector2 size() const { return Vector2{width, height}; }
    constexpr Vector2 center() const { return Vector2{x + width * 0.5F, y + height * 0.5F}; }
    constexpr Vector2 min() const { return Vector2{x, y}; }
    constexpr Vector2 max() const { return Vector2{x + width, y + height}; }

    // Minimum edges inclusive, maximum edges exclusive, so that two touching
    // rectangles never both contain a point on their common edge.
    constexpr bool Contains(const Vector2& p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    // The common part of two rectangles; empty (zero size) when they do not overlap.
    static constexpr Rect Intersect(const Rect& p, const Rect& q) {
        const float left{std::max(p.x, q.x)};
        const float top{std::max(p.y, q.y)};
        const float right{std::min(p.xMax(), q.xMax())};
        const float bottom{std::min(p.yMax(), q.yMax())};
        if (right <= left || bottom <= top) {
            return Rect{left, top, 0.0F, 0.0F};
        }
        return MinMax(left, top, right, bottom);
    }
    constexpr bool IsEmpty() const { return width <= 0.0F || height <= 0.0F; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine

#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Rect.h"
#include "engine/render/Vector2.h"

namespace engine {

// A 2D affine transform: p' = (a·x + c·y + tx, b·x + d·y + ty). Rect
// transforms compose these from the canvas root down; value type.
struct Affine2D {
    float a{1.0F};
    float b{0.0F};
    float c{0.0F};
    float d{1.0F};
    float tx{0.0F};
    float ty{0.0F};

    static constexpr Affine2D Identity() { return Affine2D{}; }
    static constexpr Affine2D Translation(const Vector2& t) { return Affine2D{1.0F, 0.0F, 0.0F, 1.0F, t.x, t.y}; }
    static constexpr Affine2D Scaling(const Vector2& s) { return Affine2D{s.x, 0.0F, 0.0F, s.y, 0.0F, 0.0F}; }
    // Counter-clockwise for positive degrees in a y-up space.
    static Affine2D Rotation(float degrees) {
        const float radians{degrees * std::numbers::pi_v<float> / 180.0F};
        const float cosine{std::cos(radians)};
        const float sine{std::sin(radians)};
        return Affine2D{cosine, sine, -sine, cosine, 0.0F, 0.0F};
    }
    // Translation · rotation · scale, the order of a rect transform.
    static Affine2D TRS(const Vector2& translation, float degrees, const Vector2& scale) {
        Affine2D m{degrees == 0.0F ? Affine2D{} : Rotation(degrees)};
        m.a *= scale.x;
        m.b *= scale.x;
        m.c *= scale.y;
        m.d *= scale.y;
        m.tx = translation.x;
        m.ty = translation.y;
        return m;
    }

    constexpr Vector2 Apply(const Vector2& p) const { return Vector2{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vector2 ApplyVector(const Vector2& v) const { return Vector2{a * v.x + c * v.y, b * v.x + d * v.y}; }

    // The smallest axis-aligned rectangle holding the image of `r`'s four
    // corners: where a rotated or mirrored rectangle lands.
    constexpr Rect MapBounds(const Rect& r) const {
        const Vector2 p0{Apply(Vector2{r.xMin(), r.yMin()})};
        const Vector2 p1{Apply(Vector2{r.xMax(), r.yMin()})};
        const Vector2 p2{Apply(Vector2{r.xMin(), r.yMax()})};
        const Vector2 p3{Apply(Vector2{r.xMax(), r.yMax()})};
        return Rect::MinMax(
            std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x)), std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y)),
            std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x)), std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y)));
    }

    constexpr float Determinant() const { return a * d - b * c; }
    // The inverse; a singular transform (a scale of zero) yields nothing usable,
    // so callers check Determinant() first.
    constexpr Affine2D Inverse() const {
        const float det{Determinant()};
        const float ia{d / det};
        const float ib{-b / det};
        const float ic{-c / det};
        const float id{a / det};
        return Affine2D{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // (this · other): other applied first.
    friend constexpr Affine2D operator*(const Affine2D& m, const Affine2D& n) {
        return Affine2D{m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                        m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }

    // Rotation in degrees (counter-clockwise, y up) and the lengths of the axes.
    float RotationDegrees() const { return std::atan2(b, a) * 180.0F / std::numbers::pi_v<float>; }
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
};

}  // namespace engine

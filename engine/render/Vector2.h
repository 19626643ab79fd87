/*
 * Arithmetic on a pair of floats, done per component and without any state beyond the two members.
 * Binary plus and minus are built on the compound operators, and Distance on minus and magnitude.
 * The functions that need a square root are not constexpr; the others are.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// A 2D vector of floats: positions and sizes of the GUI (canvas units, y up)
// and of the draw list (device pixels, y down). Value type.
struct Vector2 {
    float x{0.0F};
    float y{0.0F};

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x{xValue}, y{yValue} {}

    static constexpr Vector2 zero() { return Vector2{0.0F, 0.0F}; }
    static constexpr Vector2 one() { return Vector2{1.0F, 1.0F}; }
    // Positive y, which points down the screen when the vector is used in the draw list's device
    // pixels.
    static constexpr Vector2 up() { return Vector2{0.0F, 1.0F}; }
    static constexpr Vector2 right() { return Vector2{1.0F, 0.0F}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, enough for comparing lengths: (3, 4) gives 25 here and 5 from
    // magnitude.
    constexpr float sqrMagnitude() const { return x * x + y * y; }

    static float Distance(const Vector2& p, const Vector2& q) { return (p - q).magnitude(); }
    static constexpr float Dot(const Vector2& p, const Vector2& q) { return p.x * q.x + p.y * q.y; }
    // Interpolates linearly; t is clamped to 0..1.
    static constexpr Vector2 Lerp(const Vector2& from, const Vector2& to, float t) {
        // From (0, 0) to (10, 20), t = 0.25 gives (2.5, 5), while t = 1.5 is cut to 1 and gives
        // (10, 20).
        const float k{std::clamp(t, 0.0F, 1.0F)};
        return Vector2{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    }
    static constexpr Vector2 Scale(const Vector2& p, const Vector2& q) { return Vector2{p.x * q.x, p.y * q.y}; }

    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // The left operand is taken by value, so the compound operator changes a copy and the caller's
    // vector stays as it was.
    friend constexpr Vector2 operator+(Vector2 p, const Vector2& q) { return p += q; }
    friend constexpr Vector2 operator-(Vector2 p, const Vector2& q) { return p -= q; }
    friend constexpr Vector2 operator-(const Vector2& p) { return Vector2{-p.x, -p.y}; }
    friend constexpr Vector2 operator*(const Vector2& p, float k) { return Vector2{p.x * k, p.y * k}; }
    friend constexpr Vector2 operator*(float k, const Vector2& p) { return Vector2{p.x * k, p.y * k}; }
    friend constexpr Vector2 operator/(const Vector2& p, float k) { return Vector2{p.x / k, p.y / k}; }
    // Compares components exactly, with no tolerance, so results that differ by rounding are
    // unequal.
    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
};

}  // namespace engine

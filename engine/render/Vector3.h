#pragma once

#include <algorithm>
#include <cmath>

#include "engine/render/Vector2.h"

namespace engine {

// A 3D vector of floats: local scale and rotation (Euler degrees) of a rect
// transform, mesh vertices given with a depth. Value type.
struct Vector3 {
    float x{0.0F};
    float y{0.0F};
    float z{0.0F};

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue = 0.0F) : x{xValue}, y{yValue}, z{zValue} {}
    constexpr Vector3(const Vector2& v) : x{v.x}, y{v.y}, z{0.0F} {}  // NOLINT: implicit like the engine's

    static constexpr Vector3 zero() { return Vector3{0.0F, 0.0F, 0.0F}; }
    static constexpr Vector3 one() { return Vector3{1.0F, 1.0F, 1.0F}; }

    constexpr Vector2 xy() const { return Vector2{x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }

    static constexpr Vector3 Lerp(const Vector3& from, const Vector3& to, float t) {
        const float k{std::clamp(t, 0.0F, 1.0F)};
        return Vector3{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k};
    }

    friend constexpr Vector3 operator+(const Vector3& p, const Vector3& q) {
        return Vector3{p.x + q.x, p.y + q.y, p.z + q.z};
    }
    friend constexpr Vector3 operator-(const Vector3& p, const Vector3& q) {
        return Vector3{p.x - q.x, p.y - q.y, p.z - q.z};
    }
    friend constexpr Vector3 operator*(const Vector3& p, float k) { return Vector3{p.x * k, p.y * k, p.z * k}; }
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace engine

#pragma once

// Mathf: the float helpers the screens are written against. Rounding takes halves to the even neighbour
// (Round(2.5f) == 2, RoundToInt(3.5f) == 4); Clamp, Lerp and InverseLerp clamp as the engine's helpers do,
// LerpUnclamped does not. Header-only: these run per sample on the drawing paths.

#include <cmath>
#include <limits>

#include "runtime/Math.h"

namespace runtime {

class Mathf {
public:
    Mathf() = delete;

    static constexpr float PI{3.14159265358979f};
    static constexpr float Deg2Rad{PI / 180.0f};
    static constexpr float Rad2Deg{180.0f / PI};
    static constexpr float Infinity{std::numeric_limits<float>::infinity()};
    static constexpr float NegativeInfinity{-std::numeric_limits<float>::infinity()};
    // The smallest positive float, as the engine defines it.
    static constexpr float Epsilon{std::numeric_limits<float>::denorm_min()};

    static float Round(float f) { return static_cast<float>(Math::Round(static_cast<double>(f))); }
    static int RoundToInt(float f) { return static_cast<int>(Math::Round(static_cast<double>(f))); }
    static float Floor(float f) { return std::floor(f); }
    static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
    static float Ceil(float f) { return std::ceil(f); }
    static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int value) { return value < 0 ? -value : value; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Clamp(float value, float min, float max) {
        if (value < min) {
            return min;
        }
        if (value > max) {
            return max;
        }
        return value;
    }
    static int Clamp(int value, int min, int max) {
        if (value < min) {
            return min;
        }
        if (value > max) {
            return max;
        }
        return value;
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where `value` lies between a and b, clamped to 0..1; 0 when a equals b.
    static float InverseLerp(float a, float b, float value) {
        if (a != b) {
            return Clamp01((value - a) / (b - a));
        }
        return 0.0f;
    }

    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }
    static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
};

}  // namespace runtime

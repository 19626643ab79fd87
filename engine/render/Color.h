#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// A colour with straight (not premultiplied) alpha, each channel a float in
// 0..1. Value type; used by the GUI elements and carried in the draw list.
struct Color {
    float r{0.0F};
    float g{0.0F};
    float b{0.0F};
    float a{1.0F};

    constexpr Color() = default;
    constexpr Color(float rValue, float gValue, float bValue, float aValue = 1.0F)
        : r{rValue}, g{gValue}, b{bValue}, a{aValue} {}

    // From 8-bit channels, as palettes and pictures give them.
    static constexpr Color FromRgba8(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8 = 255) {
        return Color{static_cast<float>(r8) / 255.0F, static_cast<float>(g8) / 255.0F, static_cast<float>(b8) / 255.0F,
                     static_cast<float>(a8) / 255.0F};
    }

    // Channels interpolated linearly; t is clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        const float k{std::clamp(t, 0.0F, 1.0F)};
        return Color{from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
                     from.a + (to.a - from.a) * k};
    }

    constexpr Color WithAlpha(float alpha) const { return Color{r, g, b, alpha}; }

    // Channel clamped to 0..1 and rounded to 8 bits (what a host paints with).
    static constexpr std::uint8_t To8(float channel) {
        return static_cast<std::uint8_t>(std::clamp(channel, 0.0F, 1.0F) * 255.0F + 0.5F);
    }

    friend constexpr Color operator*(const Color& x, const Color& y) {
        return Color{x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float k) { return Color{x.r * k, x.g * k, x.b * k, x.a * k}; }
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return Color{x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static const Color white;
    static const Color black;
    static const Color clear;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
};

inline constexpr Color Color::white{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color Color::black{0.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color Color::clear{0.0F, 0.0F, 0.0F, 0.0F};
inline constexpr Color Color::red{1.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color Color::green{0.0F, 1.0F, 0.0F, 1.0F};
inline constexpr Color Color::blue{0.0F, 0.0F, 1.0F, 1.0F};
inline constexpr Color Color::yellow{1.0F, 0.92156863F, 0.015686275F, 1.0F};
inline constexpr Color Color::cyan{0.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color Color::magenta{1.0F, 0.0F, 1.0F, 1.0F};
inline constexpr Color Color::gray{0.5F, 0.5F, 0.5F, 1.0F};
inline constexpr Color Color::grey{0.5F, 0.5F, 0.5F, 1.0F};

}  // namespace engine

#pragma once

#include <cstdint>

namespace platform {

// A 32-bit premultiplied ARGB picture (0xAARRGGBB per pixel, the layout of
// QImage::Format_ARGB32_Premultiplied) with the clip in effect, for the
// rasterisers that write pixels themselves. Does not own the pixels.
struct PixelTarget {
    std::uint32_t* pixels{nullptr};
    int width{0};
    int height{0};
    // Pixels per row, at least width.
    int stride{0};
    // Clip in pixels, right and bottom exclusive.
    int clipLeft{0};
    int clipTop{0};
    int clipRight{0};
    int clipBottom{0};

    bool IsValid() const { return pixels != nullptr && width > 0 && height > 0 && stride >= width; }
};

// A premultiplied colour, channels 0..1.
struct PremultipliedColor {
    float r{0.0F};
    float g{0.0F};
    float b{0.0F};
    float a{0.0F};
};

// Blends `color` scaled by `coverage` (0..1) over one pixel.
inline void BlendPixel(std::uint32_t& pixel, const PremultipliedColor& color, float coverage) {
    const auto channel = [](float v) { return static_cast<std::uint32_t>(v * 255.0F + 0.5F); };
    const std::uint32_t sa{channel(color.a * coverage)};
    const std::uint32_t sr{channel(color.r * coverage)};
    const std::uint32_t sg{channel(color.g * coverage)};
    const std::uint32_t sb{channel(color.b * coverage)};
    const std::uint32_t keep{255U - sa};
    const auto mix = [keep](std::uint32_t dst, std::uint32_t src) {
        std::uint32_t t{dst * keep + 128U};
        t = (t + (t >> 8U)) >> 8U;
        const std::uint32_t v{t + src};
        return v > 255U ? 255U : v;
    };
    const std::uint32_t p{pixel};
    const std::uint32_t a{mix(p >> 24U, sa)};
    const std::uint32_t r{mix((p >> 16U) & 0xFFU, sr)};
    const std::uint32_t g{mix((p >> 8U) & 0xFFU, sg)};
    const std::uint32_t b{mix(p & 0xFFU, sb)};
    pixel = (a << 24U) | (r << 16U) | (g << 8U) | b;
}

}  // namespace platform

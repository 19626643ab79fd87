#include "platform/qt/LineRasterizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool Finite(const engine::Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Far beyond any target; keeps float-to-int conversions defined.
constexpr float Limit{1.0e6F};

// floor and ceil of a clamped value without a call into the maths library
// (the baseline x86-64 target has no rounding instruction for them).
int FloorToInt(float v) {
    const float c{std::clamp(v, -Limit, Limit)};
    const int i{static_cast<int>(c)};
    return c < static_cast<float>(i) ? i - 1 : i;
}

int CeilToInt(float v) {
    const float c{std::clamp(v, -Limit, Limit)};
    const int i{static_cast<int>(c)};
    return c > static_cast<float>(i) ? i + 1 : i;
}

// The ink as 8-bit premultiplied channels, blended with an 8-bit coverage.
struct Ink {
    std::uint32_t a{0};
    std::uint32_t r{0};
    std::uint32_t g{0};
    std::uint32_t b{0};

    void Blend(std::uint32_t& pixel, std::uint32_t coverage) const {
        const std::uint32_t sa{(a * coverage + 128U) >> 8U};
        const std::uint32_t keep{255U - sa};
        const auto mix = [keep, coverage](std::uint32_t dst, std::uint32_t src) {
            std::uint32_t t{dst * keep + 128U};
            t = (t + (t >> 8U)) >> 8U;
            const std::uint32_t v{t + ((src * coverage + 128U) >> 8U)};
            return v > 255U ? 255U : v;
        };
        const std::uint32_t p{pixel};
        pixel = (mix(p >> 24U, a) << 24U) | (mix((p >> 16U) & 0xFFU, r) << 16U) | (mix((p >> 8U) & 0xFFU, g) << 8U) |
                mix(p & 0xFFU, b);
    }
};

}  // namespace

void LineRasterizer::DrawPolyline(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                                  const PremultipliedColor& color) {
    if (!target.IsValid() || points.size() < 2 || !(width > 0.0F) || color.a <= 0.0F) {
        return;
    }
    PremultipliedColor ink{color};
    float halfWidth{width * 0.5F};
    if (width < 1.0F) {
        ink = PremultipliedColor{color.r * width, color.g * width, color.b * width, color.a * width};
        halfWidth = 0.5F;
    }
    const bool opaque{ink.a >= 1.0F};
    const auto to8 = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); };
    const Ink ink8{to8(ink.a), to8(ink.r), to8(ink.g), to8(ink.b)};
    const std::uint32_t solid{0xFF000000U | (static_cast<std::uint32_t>(ink.r * 255.0F + 0.5F) << 16U) |
                              (static_cast<std::uint32_t>(ink.g * 255.0F + 0.5F) << 8U) |
                              static_cast<std::uint32_t>(ink.b * 255.0F + 0.5F)};
    const int clipLeft{std::max(0, target.clipLeft)};
    const int clipTop{std::max(0, target.clipTop)};
    const int clipRight{std::min(target.width, target.clipRight)};
    const int clipBottom{std::min(target.height, target.clipBottom)};
    if (clipLeft >= clipRight || clipTop >= clipBottom) {
        return;
    }

    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        engine::Vector2 a{points[i]};
        engine::Vector2 b{points[i + 1]};
        if (!Finite(a) || !Finite(b)) {
            continue;
        }
        const bool shallow{std::fabs(b.x - a.x) >= std::fabs(b.y - a.y)};
        // u is the major axis, v the other one.
        float au{shallow ? a.x : a.y};
        float av{shallow ? a.y : a.x};
        float bu{shallow ? b.x : b.y};
        float bv{shallow ? b.y : b.x};
        if (au > bu) {
            std::swap(au, bu);
            std::swap(av, bv);
        }
        const float du{bu - au};
        if (!(du > 0.0F)) {
            continue;
        }
        const float dv{bv - av};
        const float slope{dv / du};
        const float halfSpan{halfWidth * std::sqrt(du * du + dv * dv) / du};

        const int uClipFrom{shallow ? clipLeft : clipTop};
        const int uClipTo{shallow ? clipRight : clipBottom};
        const int vClipFrom{shallow ? clipTop : clipLeft};
        const int vClipTo{shallow ? clipBottom : clipRight};
        // Pixel centres u + 0.5 in [au, bu).
        const int uFrom{std::max(uClipFrom, CeilToInt(au - 0.5F))};
        const int uTo{std::min(uClipTo, CeilToInt(bu - 0.5F))};
        for (int u = uFrom; u < uTo; ++u) {
            const float centre{av + (static_cast<float>(u) + 0.5F - au) * slope};
            const float lo{centre - halfSpan};
            const float hi{centre + halfSpan};
            const int vFrom{std::max(vClipFrom, FloorToInt(lo))};
            const int vTo{std::min(vClipTo - 1, FloorToInt(hi))};
            for (int v = vFrom; v <= vTo; ++v) {
                const float fv{static_cast<float>(v)};
                const float coverage{std::min(hi, fv + 1.0F) - std::max(lo, fv)};
                if (coverage <= 0.0F) {
                    continue;
                }
                const int x{shallow ? u : v};
                const int y{shallow ? v : u};
                std::uint32_t& pixel{target.pixels[static_cast<std::ptrdiff_t>(y) * target.stride + x]};
                if (opaque && coverage >= 1.0F) {
                    pixel = solid;
                } else {
                    ink8.Blend(pixel, static_cast<std::uint32_t>(std::min(coverage, 1.0F) * 256.0F));
                }
            }
        }
    }
}

}  // namespace platform

#include "platform/qt/LineRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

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

// What every way of drawing shares: the ink, the pen and the clip.
struct Pen {
    PremultipliedColor ink{};
    float halfWidth{0.5F};
    bool opaque{false};
    Ink ink8{};
    std::uint32_t solid{0};
    int clipLeft{0};
    int clipTop{0};
    int clipRight{0};
    int clipBottom{0};

    // False when nothing can be drawn.
    bool Prepare(const PixelTarget& target, float width, const PremultipliedColor& color) {
        if (!target.IsValid() || !(width > 0.0F) || color.a <= 0.0F) {
            return false;
        }
        ink = color;
        halfWidth = width * 0.5F;
        if (width < 1.0F) {
            ink = PremultipliedColor{color.r * width, color.g * width, color.b * width, color.a * width};
            halfWidth = 0.5F;
        }
        opaque = ink.a >= 1.0F;
        const auto to8 = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); };
        ink8 = Ink{to8(ink.a), to8(ink.r), to8(ink.g), to8(ink.b)};
        solid = 0xFF000000U | (static_cast<std::uint32_t>(ink.r * 255.0F + 0.5F) << 16U) |
                (static_cast<std::uint32_t>(ink.g * 255.0F + 0.5F) << 8U) |
                static_cast<std::uint32_t>(ink.b * 255.0F + 0.5F);
        clipLeft = std::max(0, target.clipLeft);
        clipTop = std::max(0, target.clipTop);
        clipRight = std::min(target.width, target.clipRight);
        clipBottom = std::min(target.height, target.clipBottom);
        return clipLeft < clipRight && clipTop < clipBottom;
    }

    void Paint(std::uint32_t& pixel, float coverage) const {
        if (opaque && coverage >= 1.0F) {
            pixel = solid;
        } else {
            ink8.Blend(pixel, static_cast<std::uint32_t>(std::min(coverage, 1.0F) * 256.0F));
        }
    }
};

void PaintSegments(const PixelTarget& target, std::span<const engine::Vector2> points, const Pen& pen) {
    const float halfWidth{pen.halfWidth};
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

        const int uClipFrom{shallow ? pen.clipLeft : pen.clipTop};
        const int uClipTo{shallow ? pen.clipRight : pen.clipBottom};
        const int vClipFrom{shallow ? pen.clipTop : pen.clipLeft};
        const int vClipTo{shallow ? pen.clipBottom : pen.clipRight};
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
                pen.Paint(target.pixels[static_cast<std::ptrdiff_t>(y) * target.stride + x], coverage);
            }
        }
    }
}

// Lowest and highest value of the centre line per half pixel column.
struct Extremes {
    std::vector<float> low;
    std::vector<float> high;
};

thread_local Extremes scratch;

void PaintColumns(const PixelTarget& target, std::span<const engine::Vector2> points, const Pen& pen) {
    const float halfWidth{pen.halfWidth};
    // A round pen at a column's centre reaches the bins nearer than half its
    // width: `reach` bins on either side of the column's own two, the k-th
    // one k / 2 pixels away, where the pen is sqrt(r^2 - d^2) tall.
    const int reach{std::max(0, static_cast<int>(std::ceil(2.0F * halfWidth)) - 1)};
    std::array<float, 16> reachHeight{};
    const int usedReach{std::min(reach, static_cast<int>(reachHeight.size()) - 1)};
    for (int k{1}; k <= usedReach; ++k) {
        const float d{static_cast<float>(k) * 0.5F};
        reachHeight[static_cast<std::size_t>(k)] = std::sqrt(std::max(0.0F, halfWidth * halfWidth - d * d));
    }
    const float firstX{points.front().x};
    const float lastX{points.back().x};
    const int columnFrom{std::max(pen.clipLeft, FloorToInt(firstX - halfWidth))};
    const int columnTo{std::min(pen.clipRight, CeilToInt(lastX + halfWidth) + 1)};
    if (columnFrom >= columnTo) {
        return;
    }
    // Bins [binFrom, binTo) cover every column's reach; bin j holds x in
    // [j / 2, (j + 1) / 2], both ends included, so that neighbouring bins
    // share the value on their common edge and the line stays joined.
    const int binFrom{2 * columnFrom - reach};
    const int binTo{2 * columnTo + reach};
    const std::size_t bins{static_cast<std::size_t>(binTo - binFrom)};
    std::vector<float>& low{scratch.low};
    std::vector<float>& high{scratch.high};
    low.assign(bins, std::numeric_limits<float>::max());
    high.assign(bins, std::numeric_limits<float>::lowest());
    const auto flush = [&](int bin, float lo, float hi) {
        if (bin < binFrom || bin >= binTo) {
            return;
        }
        const auto j{static_cast<std::size_t>(bin - binFrom)};
        low[j] = std::min(low[j], lo);
        high[j] = std::max(high[j], hi);
    };
    // Only the points that reach the bins are read. The bin being filled is
    // kept in registers until the line leaves it.
    const float xFrom{static_cast<float>(binFrom) * 0.5F};
    std::size_t first{
        static_cast<std::size_t>(std::lower_bound(points.begin(), points.end(), xFrom,
                                                  [](const engine::Vector2& p, float x) { return p.x < x; }) -
                                 points.begin())};
    first = first > 0 ? first - 1 : 0;
    int bin{FloorToInt(points[first].x * 2.0F)};
    // x never decreases, so a point before the bin's far edge is in the bin.
    float nextEdge{static_cast<float>(bin + 1) * 0.5F};
    float lo{points[first].y};
    float hi{lo};
    for (std::size_t i{first + 1}; i < points.size() && bin < binTo; ++i) {
        const engine::Vector2 b{points[i]};
        if (b.x < nextEdge) {
            lo = std::min(lo, b.y);
            hi = std::max(hi, b.y);
            continue;
        }
        const int binB{FloorToInt(b.x * 2.0F)};
        // The segment from the previous point crosses into later bins: each
        // bin it crosses holds the values on its two edges.
        const engine::Vector2 a{points[i - 1]};
        const float slope{(b.y - a.y) / (b.x - a.x)};
        for (; bin < binB; ++bin) {
            const float edge{static_cast<float>(bin + 1) * 0.5F};
            const float y{edge >= b.x ? b.y : a.y + (edge - a.x) * slope};
            flush(bin, std::min(lo, y), std::max(hi, y));
            lo = y;
            hi = y;
        }
        nextEdge = static_cast<float>(bin + 1) * 0.5F;
        lo = std::min(lo, b.y);
        hi = std::max(hi, b.y);
    }
    flush(bin, lo, hi);
    // Kept in a local: a pixel written through a pointer could be the
    // target's own stride as far as the compiler knows.
    const std::ptrdiff_t stride{target.stride};
    for (int x{columnFrom}; x < columnTo; ++x) {
        float top{std::numeric_limits<float>::max()};
        float bottom{std::numeric_limits<float>::lowest()};
        const auto take = [&](int binIndex, float height) {
            const auto j{static_cast<std::size_t>(binIndex - binFrom)};
            if (low[j] <= high[j]) {
                top = std::min(top, low[j] - height);
                bottom = std::max(bottom, high[j] + height);
            }
        };
        take(2 * x, halfWidth);
        take(2 * x + 1, halfWidth);
        for (int k{1}; k <= usedReach; ++k) {
            take(2 * x - k, reachHeight[static_cast<std::size_t>(k)]);
            take(2 * x + 1 + k, reachHeight[static_cast<std::size_t>(k)]);
        }
        if (top > bottom) {
            continue;
        }
        // Rows wholly inside the span take the ink; the first and the last
        // one its share.
        const int rowFrom{std::max(pen.clipTop, FloorToInt(top))};
        const int rowTo{std::min(pen.clipBottom - 1, FloorToInt(bottom))};
        std::uint32_t* pixel{target.pixels + static_cast<std::ptrdiff_t>(rowFrom) * stride + x};
        for (int y{rowFrom}; y <= rowTo; ++y, pixel += stride) {
            const float fy{static_cast<float>(y)};
            if (fy >= top && fy + 1.0F <= bottom) {
                if (pen.opaque) {
                    *pixel = pen.solid;
                } else {
                    pen.ink8.Blend(*pixel, 256U);
                }
                continue;
            }
            const float coverage{std::min(bottom, fy + 1.0F) - std::max(top, fy)};
            if (coverage > 0.0F) {
                pen.Paint(*pixel, coverage);
            }
        }
    }
}

}  // namespace

bool LineRasterizer::IsDenseTrace(std::span<const engine::Vector2> points) {
    if (points.size() < 3) {
        return false;
    }
    // x never decreasing (which a NaN fails) and every y finite, checked
    // without a branch per point.
    bool ordered{std::isfinite(points[0].x) && std::isfinite(points.back().x)};
    bool finite{std::fabs(points[0].y) <= std::numeric_limits<float>::max()};
    for (std::size_t i{1}; i < points.size(); ++i) {
        ordered &= points[i].x >= points[i - 1].x;
        finite &= std::fabs(points[i].y) <= std::numeric_limits<float>::max();
    }
    if (!ordered || !finite) {
        return false;
    }
    const float columns{std::ceil(points.back().x) - std::floor(points.front().x)};
    return static_cast<float>(points.size()) > columns + 1.0F;
}

void LineRasterizer::DrawPolyline(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                                  const PremultipliedColor& color) {
    Pen pen;
    if (points.size() < 2 || !pen.Prepare(target, width, color)) {
        return;
    }
    if (IsDenseTrace(points)) {
        PaintColumns(target, points, pen);
    } else {
        PaintSegments(target, points, pen);
    }
}

void LineRasterizer::DrawDenseTrace(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                                    const PremultipliedColor& color) {
    Pen pen;
    if (points.size() < 2 || !pen.Prepare(target, width, color)) {
        return;
    }
    PaintColumns(target, points, pen);
}

void LineRasterizer::DrawSegments(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                                  const PremultipliedColor& color) {
    Pen pen;
    if (points.size() < 2 || !pen.Prepare(target, width, color)) {
        return;
    }
    PaintSegments(target, points, pen);
}

}  // namespace platform

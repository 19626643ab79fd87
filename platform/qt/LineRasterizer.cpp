#include "platform/qt/LineRasterizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

struct Segment {
    float ax{0.0F};
    float ay{0.0F};
    float dx{0.0F};
    float dy{0.0F};
    float inverseLengthSquared{0.0F};

    static Segment Between(const engine::Vector2& a, const engine::Vector2& b) {
        Segment s{a.x, a.y, b.x - a.x, b.y - a.y, 0.0F};
        const float lengthSquared{s.dx * s.dx + s.dy * s.dy};
        s.inverseLengthSquared = lengthSquared > 0.0F ? 1.0F / lengthSquared : 0.0F;
        return s;
    }

    float DistanceSquared(float px, float py) const {
        const float qx{px - ax};
        const float qy{py - ay};
        const float t{std::clamp((qx * dx + qy * dy) * inverseLengthSquared, 0.0F, 1.0F)};
        const float ex{qx - t * dx};
        const float ey{qy - t * dy};
        return ex * ex + ey * ey;
    }
};

bool Finite(const engine::Vector2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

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
    // Coverage falls from 1 to 0 over the pixel that straddles the edge.
    const float reach{halfWidth + 0.5F};
    const float reachSquared{reach * reach};
    const int clipLeft{std::max(0, target.clipLeft)};
    const int clipTop{std::max(0, target.clipTop)};
    const int clipRight{std::min(target.width, target.clipRight)};
    const int clipBottom{std::min(target.height, target.clipBottom)};
    if (clipLeft >= clipRight || clipTop >= clipBottom) {
        return;
    }

    const std::size_t segmentCount{points.size() - 1};
    for (std::size_t i = 0; i < segmentCount; ++i) {
        const engine::Vector2& a{points[i]};
        const engine::Vector2& b{points[i + 1]};
        if (!Finite(a) || !Finite(b)) {
            continue;
        }
        const Segment s{Segment::Between(a, b)};
        const bool hasPrevious{i > 0 && Finite(points[i - 1])};
        const bool hasNext{i + 1 < segmentCount && Finite(points[i + 2])};
        const Segment previous{hasPrevious ? Segment::Between(points[i - 1], a) : Segment{}};
        const Segment next{hasNext ? Segment::Between(b, points[i + 2]) : Segment{}};

        const float minX{std::min(a.x, b.x) - reach};
        const float maxX{std::max(a.x, b.x) + reach};
        const int top{std::max(clipTop, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)))};
        const int bottom{std::min(clipBottom, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)) + 1)};
        const float length{std::sqrt(s.dx * s.dx + s.dy * s.dy)};
        const bool steep{std::fabs(s.dy) > 1e-4F};
        const float slope{steep ? s.dx / s.dy : 0.0F};
        const float halfSpan{steep ? reach * length / std::fabs(s.dy) : 0.0F};

        for (int y = top; y < bottom; ++y) {
            const float py{static_cast<float>(y) + 0.5F};
            float fromX{minX};
            float toX{maxX};
            if (steep) {
                // Within reach of the segment means within reach of its line:
                // at this row that is a span around the line's crossing.
                const float crossing{s.ax + (py - s.ay) * slope};
                fromX = std::max(fromX, crossing - halfSpan);
                toX = std::min(toX, crossing + halfSpan);
            }
            const int left{std::max(clipLeft, static_cast<int>(std::floor(fromX - 0.5F)))};
            const int right{std::min(clipRight, static_cast<int>(std::ceil(toX + 0.5F)))};
            std::uint32_t* row{target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride};
            for (int x = left; x < right; ++x) {
                const float px{static_cast<float>(x) + 0.5F};
                const float d2{s.DistanceSquared(px, py)};
                if (d2 >= reachSquared) {
                    continue;
                }
                // The nearer segment of a joint paints the pixel; on a tie the
                // earlier one does.
                if (hasPrevious && previous.DistanceSquared(px, py) <= d2) {
                    continue;
                }
                if (hasNext && next.DistanceSquared(px, py) < d2) {
                    continue;
                }
                const float coverage{std::min(1.0F, reach - std::sqrt(d2))};
                if (coverage > 0.0F) {
                    BlendPixel(row[x], ink, coverage);
                }
            }
        }
    }
}

}  // namespace platform

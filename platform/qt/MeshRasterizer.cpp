#include "platform/qt/MeshRasterizer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int SamplesPerAxis{4};
// Half the diagonal of a pixel: a pixel whose centre lies farther than this
// inside (or outside) every edge is wholly inside (or outside).
constexpr float HalfDiagonal{0.70711F};

PremultipliedColor Premultiply(const engine::Color& c, float opacity) {
    const float a{std::clamp(c.a * opacity, 0.0F, 1.0F)};
    return PremultipliedColor{std::clamp(c.r, 0.0F, 1.0F) * a, std::clamp(c.g, 0.0F, 1.0F) * a,
                              std::clamp(c.b, 0.0F, 1.0F) * a, a};
}

float Cross(const engine::Vector2& a, const engine::Vector2& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

}  // namespace

void MeshRasterizer::DrawMesh(const PixelTarget& target, std::span<const engine::Vector2> vertices,
                              std::span<const engine::Color> colors, std::span<const std::uint32_t> indices,
                              float opacity) {
    if (!target.IsValid() || vertices.empty() || indices.size() < 3 || opacity <= 0.0F) {
        return;
    }
    float minX{vertices[0].x};
    float minY{vertices[0].y};
    float maxX{minX};
    float maxY{minY};
    for (const auto& v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            continue;
        }
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    left_ = std::max({0, target.clipLeft, static_cast<int>(std::floor(minX))});
    top_ = std::max({0, target.clipTop, static_cast<int>(std::floor(minY))});
    right_ = std::min({target.width, target.clipRight, static_cast<int>(std::ceil(maxX)) + 1});
    bottom_ = std::min({target.height, target.clipBottom, static_cast<int>(std::ceil(maxY)) + 1});
    if (left_ >= right_ || top_ >= bottom_) {
        return;
    }
    // The buffer is all zero between meshes: only the columns a triangle touched are blended and cleared again, so
    // a thin curve across a wide graph costs its own pixels, not its bounding box's.
    const std::size_t needed{static_cast<std::size_t>(right_ - left_) * static_cast<std::size_t>(bottom_ - top_)};
    if (buffer_.size() < needed) {
        buffer_.resize(needed);
    }
    touchedFrom_.assign(static_cast<std::size_t>(bottom_ - top_), right_);
    touchedTo_.assign(static_cast<std::size_t>(bottom_ - top_), left_);

    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t i0{indices[t]};
        const std::uint32_t i1{indices[t + 1]};
        const std::uint32_t i2{indices[t + 2]};
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) {
            continue;
        }
        const auto colorOf = [&](std::uint32_t i) {
            return Premultiply(i < colors.size() ? colors[i] : engine::Color::white, opacity);
        };
        const engine::Vector2 v[3]{vertices[i0], vertices[i1], vertices[i2]};
        const PremultipliedColor c[3]{colorOf(i0), colorOf(i1), colorOf(i2)};
        AddTriangle(v, c);
    }

    const std::size_t width{static_cast<std::size_t>(right_ - left_)};
    for (int y = top_; y < bottom_; ++y) {
        const auto line{static_cast<std::size_t>(y - top_)};
        std::uint32_t* row{target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride};
        Accumulated* acc{buffer_.data() + line * width};
        for (int x = touchedFrom_[line]; x < touchedTo_[line]; ++x) {
            Accumulated& p{acc[x - left_]};
            if (p.a > 0.0F) {
                // Overlapping triangles of one mesh can add up past full cover.
                const float k{p.a > 1.0F ? 1.0F / p.a : 1.0F};
                BlendPixel(row[x], PremultipliedColor{p.r * k, p.g * k, p.b * k, p.a * k}, 1.0F);
            }
            p = Accumulated{};
        }
    }
}

void MeshRasterizer::AddTriangle(const engine::Vector2 (&vin)[3], const PremultipliedColor (&cin)[3]) {
    for (const auto& p : vin) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return;
        }
    }
    engine::Vector2 v[3]{vin[0], vin[1], vin[2]};
    PremultipliedColor c[3]{cin[0], cin[1], cin[2]};
    float area{Cross(v[0], v[1], v[2].x, v[2].y)};
    if (std::fabs(area) < 1e-6F) {
        return;
    }
    if (area < 0.0F) {
        std::swap(v[1], v[2]);
        std::swap(c[1], c[2]);
        area = -area;
    }
    // Edge k runs from v[k] to v[k+1]; its cross at (px, py) is dx * (py - ay) - dy * (px - ax), and inside is where
    // all three are positive. A sample exactly on an edge belongs to the triangle on the edge's top or left side
    // only, so neighbours never both take it. The crosses move by fixed steps from pixel to pixel and from sample
    // to sample, so each is a few additions.
    float ax[3];
    float ay[3];
    float dx[3];
    float dy[3];
    float inverseLength[3];
    bool ownsTies[3];
    // The sample offsets' share of each cross: -dy * ox (per column) and dx * oy (per row).
    float sampleX[3][SamplesPerAxis];
    float sampleY[3][SamplesPerAxis];
    for (int k = 0; k < 3; ++k) {
        const engine::Vector2& a{v[k]};
        const engine::Vector2& b{v[(k + 1) % 3]};
        ax[k] = a.x;
        ay[k] = a.y;
        dx[k] = b.x - a.x;
        dy[k] = b.y - a.y;
        inverseLength[k] = 1.0F / std::hypot(dx[k], dy[k]);
        ownsTies[k] = dy[k] < 0.0F || (dy[k] == 0.0F && b.x > a.x);
        for (int s = 0; s < SamplesPerAxis; ++s) {
            const float offset{(static_cast<float>(s) + 0.5F) / SamplesPerAxis - 0.5F};
            sampleX[k][s] = -dy[k] * offset;
            sampleY[k][s] = dx[k] * offset;
        }
    }
    const float minX{std::min({v[0].x, v[1].x, v[2].x})};
    const float maxX{std::max({v[0].x, v[1].x, v[2].x})};
    const float minY{std::min({v[0].y, v[1].y, v[2].y})};
    const float maxY{std::max({v[0].y, v[1].y, v[2].y})};
    const int x0{std::max(left_, static_cast<int>(std::floor(minX)))};
    const int x1{std::min(right_, static_cast<int>(std::ceil(maxX)) + 1)};
    const int y0{std::max(top_, static_cast<int>(std::floor(minY)))};
    const int y1{std::min(bottom_, static_cast<int>(std::ceil(maxY)) + 1)};
    const std::size_t width{static_cast<std::size_t>(right_ - left_)};
    const float inverseArea{1.0F / area};

    for (int y = y0; y < y1; ++y) {
        const float py{static_cast<float>(y) + 0.5F};
        // The columns whose centre is within half a diagonal of the inside of every edge: edge k's distance is
        // (cross / length), linear in x with slope -dy / length.
        float from{static_cast<float>(x0)};
        float to{static_cast<float>(x1)};
        bool empty{false};
        for (int k = 0; k < 3; ++k) {
            // distance(px) = (dx * (py - ay) - dy * (px - ax)) / length > -HalfDiagonal
            const float base{dx[k] * (py - ay[k]) + dy[k] * ax[k]};
            const float limit{-HalfDiagonal / inverseLength[k]};
            if (dy[k] > 0.0F) {
                to = std::min(to, (base - limit) / dy[k] - 0.5F + 1.0F);
            } else if (dy[k] < 0.0F) {
                from = std::max(from, (base - limit) / dy[k] - 0.5F - 1.0F);
            } else if (base <= limit) {
                empty = true;
            }
        }
        if (empty) {
            continue;
        }
        const int xa{std::max(x0, static_cast<int>(std::floor(from)))};
        const int xb{std::min(x1, static_cast<int>(std::ceil(to)))};
        if (xa >= xb) {
            continue;
        }
        const auto line{static_cast<std::size_t>(y - top_)};
        touchedFrom_[line] = std::min(touchedFrom_[line], xa);
        touchedTo_[line] = std::max(touchedTo_[line], xb);
        Accumulated* row{buffer_.data() + static_cast<std::size_t>(y - top_) * width};
        for (int x = xa; x < xb; ++x) {
            const float px{static_cast<float>(x) + 0.5F};
            float e[3];
            float nearest{1e30F};
            bool outside{false};
            for (int k = 0; k < 3; ++k) {
                e[k] = dx[k] * (py - ay[k]) - dy[k] * (px - ax[k]);
                const float distance{e[k] * inverseLength[k]};
                nearest = std::min(nearest, distance);
                outside = outside || distance <= -HalfDiagonal;
            }
            if (outside) {
                continue;
            }
            float coverage{1.0F};
            if (nearest < HalfDiagonal) {
                int inside{0};
                for (int sy = 0; sy < SamplesPerAxis; ++sy) {
                    for (int sx = 0; sx < SamplesPerAxis; ++sx) {
                        bool in{true};
                        for (int k = 0; k < 3 && in; ++k) {
                            const float s{e[k] + sampleX[k][sx] + sampleY[k][sy]};
                            in = s > 0.0F || (s == 0.0F && ownsTies[k]);
                        }
                        inside += in ? 1 : 0;
                    }
                }
                coverage = static_cast<float>(inside) / (SamplesPerAxis * SamplesPerAxis);
                if (inside == 0) {
                    continue;
                }
            }
            // Barycentric weights at the pixel centre: edge k's cross weighs
            // the vertex opposite that edge.
            const float w0{std::clamp(e[1] * inverseArea, 0.0F, 1.0F)};
            const float w1{std::clamp(e[2] * inverseArea, 0.0F, 1.0F)};
            const float w2{std::clamp(e[0] * inverseArea, 0.0F, 1.0F)};
            const float sum{w0 + w1 + w2 > 0.0F ? w0 + w1 + w2 : 1.0F};
            const float k{coverage / sum};
            Accumulated& p{row[x - left_]};
            p.r += (c[0].r * w0 + c[1].r * w1 + c[2].r * w2) * k;
            p.g += (c[0].g * w0 + c[1].g * w1 + c[2].g * w2) * k;
            p.b += (c[0].b * w0 + c[1].b * w1 + c[2].b * w2) * k;
            p.a += (c[0].a * w0 + c[1].a * w1 + c[2].a * w2) * k;
        }
    }
}

}  // namespace platform

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/qt/LineRasterizer.h"

namespace platform {
namespace {

using engine::Vector2;

constexpr int Width{300};
constexpr int Height{120};
const PremultipliedColor White{1.0F, 1.0F, 1.0F, 1.0F};

struct Canvas {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(Width * Height), 0U);
    PixelTarget Target(int clipLeft = 0, int clipRight = Width) {
        return PixelTarget{pixels.data(), Width, Height, Width, clipLeft, 0, clipRight, Height};
    }
    int Alpha(int x, int y) const { return static_cast<int>(pixels[static_cast<std::size_t>(y * Width + x)] >> 24U); }
};

// Seconds of samples on a narrow graph: a slow wave, a faster one and noise,
// `perColumn` points in every pixel column from x 20 to 260.
std::vector<Vector2> DenseTrace(int perColumn, float noise) {
    std::mt19937 rng{7};
    std::normal_distribution<float> normal{0.0F, 1.0F};
    const int count{240 * perColumn};
    std::vector<Vector2> points(static_cast<std::size_t>(count));
    for (int i{0}; i < count; ++i) {
        const float x{20.0F + 240.0F * static_cast<float>(i) / static_cast<float>(count - 1)};
        points[static_cast<std::size_t>(i)] =
            Vector2{x, 60.0F + 25.0F * std::sin(x * 0.05F) + 8.0F * std::sin(x * 0.6F) + noise * normal(rng)};
    }
    return points;
}

// The trace reduced to the first, lowest, highest and last point of each
// half pixel column, in their order.
std::vector<Vector2> Extremes(const std::vector<Vector2>& points) {
    std::vector<Vector2> kept;
    std::size_t i{0};
    while (i < points.size()) {
        const auto bin{static_cast<int>(std::floor(points[i].x * 2.0F))};
        std::size_t end{i};
        std::size_t low{i};
        std::size_t high{i};
        while (end < points.size() && static_cast<int>(std::floor(points[end].x * 2.0F)) == bin) {
            low = points[end].y < points[low].y ? end : low;
            high = points[end].y > points[high].y ? end : high;
            ++end;
        }
        std::vector<std::size_t> picks{i, low, high, end - 1};
        std::sort(picks.begin(), picks.end());
        picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
        for (const std::size_t k : picks) {
            kept.push_back(points[k]);
        }
        i = end;
    }
    return kept;
}

TEST(DenseTraceTest, OnlyTracesWithMorePointsThanColumnsAreDense) {
    static const struct {
        const char* name;
        std::vector<Vector2> points;
        bool dense;
    } cases[]{
        {"one point per column", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, false},
        {"three points in two columns", {{0, 0}, {0.5F, 1}, {1, 0}, {1.5F, 1}}, true},
        {"x going back", {{0, 0}, {0.5F, 1}, {0.2F, 0}, {0.7F, 1}, {0.9F, 0}}, false},
        {"a point that is not a number", {{0, 0}, {0.1F, NAN}, {0.2F, 0}, {0.3F, 1}}, false},
        {"two points", {{0, 0}, {0, 5}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineRasterizer::IsDenseTrace(c.points), c.dense);
    }
    EXPECT_TRUE(LineRasterizer::IsDenseTrace(DenseTrace(40, 3.0F)));
}

TEST(DenseTraceTest, APictureDependsOnlyOnEachHalfColumnsExtremes) {
    // Forty points a column against at most eight: the same pixels, exactly.
    for (const float noise : {0.0F, 3.0F}) {
        for (const float width : {0.6F, 2.0F, 3.0F}) {
            SCOPED_TRACE(testing::Message() << "noise " << noise << " width " << width);
            const std::vector<Vector2> all{DenseTrace(40, noise)};
            const std::vector<Vector2> reduced{Extremes(all)};
            ASSERT_LT(reduced.size() * 4, all.size());
            ASSERT_TRUE(LineRasterizer::IsDenseTrace(reduced));
            Canvas full;
            Canvas few;
            LineRasterizer::DrawPolyline(full.Target(), all, width, White);
            LineRasterizer::DrawPolyline(few.Target(), reduced, width, White);
            EXPECT_EQ(full.pixels, few.pixels);
        }
    }
}

TEST(DenseTraceTest, AFlatDenseTraceLooksLikeOneSegment) {
    std::vector<Vector2> flat;
    for (int i{0}; i <= 2400; ++i) {
        flat.push_back(Vector2{20.0F + 0.1F * static_cast<float>(i), 50.3F});
    }
    const std::vector<Vector2> segment{{20.0F, 50.3F}, {260.0F, 50.3F}};
    for (const float width : {1.0F, 2.0F, 3.5F}) {
        SCOPED_TRACE(width);
        Canvas dense;
        Canvas plain;
        LineRasterizer::DrawPolyline(dense.Target(), flat, width, White);
        LineRasterizer::DrawSegments(plain.Target(), segment, width, White);
        // Away from the ends, where the segment has butt caps.
        for (int x{25}; x < 255; ++x) {
            for (int y{40}; y < 60; ++y) {
                ASSERT_EQ(dense.Alpha(x, y), plain.Alpha(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(DenseTraceTest, ADenseTraceCoversWhatItsSegmentsCover) {
    // Segment by segment, a fringe pixel is blended once for every segment
    // that crosses it, so that picture depends on the point count; the
    // column spans follow the pen instead, and so differ in the fringes. On
    // a noisy trace, as recorded signals are, they agree on the stroke: in
    // every column the inked extent matches within 4 pixels and the total
    // ink within 10 %.
    const std::vector<Vector2> trace{DenseTrace(40, 1.0F)};
    Canvas dense;
    Canvas segments;
    LineRasterizer::DrawPolyline(dense.Target(), trace, 2.0F, White);
    LineRasterizer::DrawSegments(segments.Target(), trace, 2.0F, White);
    long inkDense{0};
    long inkSegments{0};
    for (int x{22}; x < 258; ++x) {
        int top[2]{-1, -1};
        int bottom[2]{-1, -1};
        for (int y{0}; y < Height; ++y) {
            const int alpha[2]{dense.Alpha(x, y), segments.Alpha(x, y)};
            inkDense += alpha[0];
            inkSegments += alpha[1];
            for (int k{0}; k < 2; ++k) {
                if (alpha[k] >= 128) {
                    top[k] = top[k] < 0 ? y : top[k];
                    bottom[k] = y;
                }
            }
        }
        ASSERT_GE(top[0], 0) << x;
        EXPECT_LE(std::abs(top[0] - top[1]), 4) << x;
        EXPECT_LE(std::abs(bottom[0] - bottom[1]), 4) << x;
    }
    EXPECT_NEAR(static_cast<double>(inkDense) / static_cast<double>(inkSegments), 1.0, 0.1);
}

TEST(DenseTraceTest, TheClipHoldsAndOnlyTheVisiblePointsAreRead) {
    const std::vector<Vector2> trace{DenseTrace(40, 3.0F)};
    Canvas clipped;
    LineRasterizer::DrawPolyline(clipped.Target(100, 140), trace, 2.0F, White);
    Canvas whole;
    LineRasterizer::DrawPolyline(whole.Target(), trace, 2.0F, White);
    for (int y{0}; y < Height; ++y) {
        for (int x{0}; x < Width; ++x) {
            const bool inside{x >= 100 && x < 140};
            ASSERT_EQ(clipped.Alpha(x, y), inside ? whole.Alpha(x, y) : 0) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace platform

/*
 * Draws polylines into a small pixel buffer and checks single pixels for coverage, colour and
 * clipping. Each test makes its own Canvas, passes a PixelTarget that points into it to
 * DrawPolyline, and reads the result back through At and Alpha. Coordinates are in pixels with
 * whole numbers on pixel edges, so expected coverage can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/LineRasterizer.h"

namespace platform {
namespace {

// A small premultiplied canvas cleared to transparent black.
struct Canvas {
    // Width and height must stay declared before pixels: members are initialised in declaration
    // order, and the buffer's size, 1200 here, is computed from them.
    int width{40};
    int height{30};
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0U);

    // The default clip reaches far past the 40 x 30 buffer, so the rasterizer must also limit
    // itself to the buffer's own size. The target borrows the buffer and must not outlive the
    // canvas.
    PixelTarget Target(int clipLeft = 0, int clipTop = 0, int clipRight = 1000, int clipBottom = 1000) {
        return PixelTarget{pixels.data(), width, height, width, clipLeft, clipTop, clipRight, clipBottom};
    }
    // No bounds check: x must be within 0 to 39 and y within 0 to 29.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24U); }
};

const PremultipliedColor Red{1.0F, 0.0F, 0.0F, 1.0F};

TEST(LineRasterizerTest, HorizontalTwoPixelLineCoversExactlyItsRows) {
    Canvas canvas;
    const std::vector<engine::Vector2> points{{5.0F, 10.0F}, {35.0F, 10.0F}};
    LineRasterizer::DrawPolyline(canvas.Target(), points, 2.0F, Red);
    // Two pixels of width around y = 10 span 9 to 11, exactly rows 9 and 10. The columns stay
    // clear of the round caps, which begin at 5 and 35 and reach one pixel further out.
    for (int x = 8; x < 32; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(canvas.At(x, 9), 0xFFFF0000U);
        EXPECT_EQ(canvas.At(x, 10), 0xFFFF0000U);
        EXPECT_EQ(canvas.Alpha(x, 8), 0);
        EXPECT_EQ(canvas.Alpha(x, 11), 0);
    }
    EXPECT_EQ(canvas.Alpha(2, 10), 0) << "nothing left of the round cap";
    EXPECT_EQ(canvas.Alpha(38, 10), 0) << "nothing right of the round cap";
}

TEST(LineRasterizerTest, DiagonalLineCrossesThePixelsOnItsPath) {
    Canvas canvas;
    const std::vector<engine::Vector2> points{{2.0F, 2.0F}, {27.0F, 27.0F}};
    LineRasterizer::DrawPolyline(canvas.Target(), points, 2.0F, Red);
    // A pixel on the diagonal has its corners at most 0.71 from the line, inside the half width of
    // 1, so it is fully covered. Three pixels aside, the nearest corner is still 1.41 away and the
    // pixel stays empty.
    for (int i = 3; i < 26; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(canvas.Alpha(i, i), 255) << "the centre line";
        EXPECT_EQ(canvas.Alpha(i + 3, i), 0) << "three pixels off the line";
        EXPECT_EQ(canvas.Alpha(i, i + 3), 0);
    }
}

TEST(LineRasterizerTest, TranslucentJointsAreNotPaintedTwice) {
    // A straight line cut into many short segments must look like one segment.
    Canvas one;
    Canvas many;
    const PremultipliedColor halfRed{0.5F, 0.0F, 0.0F, 0.5F};
    const std::vector<engine::Vector2> straight{{3.0F, 15.5F}, {37.0F, 15.5F}};
    std::vector<engine::Vector2> pieces;
    for (float x = 3.0F; x <= 37.0F; x += 1.7F) {
        pieces.push_back({x, 15.5F});
    }
    // Repeated addition of 1.7 only comes near 37 because of rounding, so the end is added
    // explicitly. The last piece may be extremely short, which must not show either.
    pieces.push_back({37.0F, 15.5F});
    LineRasterizer::DrawPolyline(one.Target(), straight, 3.0F, halfRed);
    LineRasterizer::DrawPolyline(many.Target(), pieces, 3.0F, halfRed);
    // Half-transparent paint laid twice would give an alpha of 0.75 instead of 0.5 at the joints.
    // Rows above and below the line are compared as well; the columns near the caps are left out.
    for (int x = 6; x < 34; ++x) {
        for (int y = 12; y < 20; ++y) {
            ASSERT_EQ(one.At(x, y), many.At(x, y)) << x << "," << y;
        }
    }
}

TEST(LineRasterizerTest, RespectsTheClipAndSkipsBadInput) {
    Canvas canvas;
    const std::vector<engine::Vector2> points{{0.0F, 5.0F}, {40.0F, 5.0F}};
    LineRasterizer::DrawPolyline(canvas.Target(10, 0, 20, 30), points, 4.0F, Red);
    // The line crosses the full width, so only the clip can end it: its left edge, 10, is included
    // and its right edge, 20, is not.
    for (int x = 0; x < canvas.width; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(canvas.Alpha(x, 5) > 0, x >= 10 && x < 20);
    }

    Canvas untouched;
    const float nan{std::numeric_limits<float>::quiet_NaN()};
    const std::vector<engine::Vector2> bad{{nan, 1.0F}, {5.0F, nan}};
    LineRasterizer::DrawPolyline(untouched.Target(), bad, 2.0F, Red);
    LineRasterizer::DrawPolyline(untouched.Target(), std::span<const engine::Vector2>{}, 2.0F, Red);
    // This line passes through the canvas's rows but stays at least 400 pixels to its left, so a
    // check of the vertical range alone would not reject it.
    const std::vector<engine::Vector2> offCanvas{{-500.0F, -500.0F}, {-400.0F, 900.0F}};
    LineRasterizer::DrawPolyline(untouched.Target(), offCanvas, 2.0F, Red);
    for (const auto p : untouched.pixels) {
        ASSERT_EQ(p, 0U);
    }
}

}  // namespace
}  // namespace platform

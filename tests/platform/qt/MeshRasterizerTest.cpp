/*
 * Draws indexed triangles with a colour per vertex into a pixel buffer and reads the pixels back.
 * One test wants exact values for a quad aligned to the pixel grid; the other allows ranges for
 * blended colours and a slanted edge, where rounding and the way coverage is measured may shift
 * the values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/MeshRasterizer.h"

namespace platform {
namespace {

TEST(MeshRasterizerTest, TwoTrianglesOfAQuadLeaveNoSeamAndNothingOutside) {
    constexpr int W{32};
    constexpr int H{24};
    std::vector<std::uint32_t> pixels(W * H, 0xFF000000U);
    const PixelTarget target{pixels.data(), W, H, W, 0, 0, W, H};
    // The corners lie on pixel edges, so the outer sides need no partial coverage and the result
    // can be compared exactly. The triangles share the diagonal from corner 0 to corner 2. If each
    // blended its half of a crossed pixel separately, two halves would give only 0.75 green over
    // the black.
    const std::vector<engine::Vector2> vertices{{4.0F, 4.0F}, {28.0F, 4.0F}, {28.0F, 20.0F}, {4.0F, 20.0F}};
    const std::vector<engine::Color> colors(4, engine::Color::green);
    const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
    MeshRasterizer mesh;
    mesh.DrawMesh(target, vertices, colors, indices, 1.0F);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool inside{x >= 4 && x < 28 && y >= 4 && y < 20};
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * W + x)], inside ? 0xFF00FF00U : 0xFF000000U) << x << "," << y;
        }
    }
}

TEST(MeshRasterizerTest, ColoursBlendBetweenVerticesAndEdgesAreAntialiased) {
    constexpr int W{40};
    constexpr int H{40};
    std::vector<std::uint32_t> pixels(W * H, 0U);
    const PixelTarget target{pixels.data(), W, H, W, 0, 0, W, H};
    const std::vector<engine::Vector2> vertices{{0.0F, 0.0F}, {40.0F, 0.0F}, {40.0F, 40.0F}, {0.0F, 40.0F}};
    const std::vector<engine::Color> colors{engine::Color::red, engine::Color::blue, engine::Color::blue,
                                            engine::Color::red};
    const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
    MeshRasterizer mesh;
    mesh.DrawMesh(target, vertices, colors, indices, 1.0F);
    const auto red = [&](int x) {
        return static_cast<int>((pixels[static_cast<std::size_t>(20 * W + x)] >> 16U) & 0xFFU);
    };
    // Samples are at pixel centres: column 2 is 2.5 of 40 across, so red is about 0.94 x 255 =
    // 239, and column 37 gives about 16.
    EXPECT_GT(red(2), 230);
    EXPECT_LT(red(37), 25);
    EXPECT_GT(red(10), red(30));

    // A diagonal edge: pixels it crosses are partly covered.
    std::vector<std::uint32_t> edge(W * H, 0U);
    const PixelTarget edgeTarget{edge.data(), W, H, W, 0, 0, W, H};
    const std::vector<engine::Vector2> triangle{{0.0F, 0.0F}, {40.0F, 0.0F}, {0.0F, 40.0F}};
    const std::vector<std::uint32_t> one{0, 1, 2};
    const std::vector<engine::Color> white(3, engine::Color::white);
    mesh.DrawMesh(edgeTarget, triangle, white, one, 1.0F);
    // Pixel (19, 20) is cut from corner to corner by the edge x + y = 40, so about half of it is
    // covered, near 127. The limits rule out an edge that is simply on or off.
    const int alphaOnEdge{static_cast<int>(edge[static_cast<std::size_t>(20 * W + 19)] >> 24U)};
    EXPECT_GT(alphaOnEdge, 40);
    EXPECT_LT(alphaOnEdge, 215);
}

}  // namespace
}  // namespace platform

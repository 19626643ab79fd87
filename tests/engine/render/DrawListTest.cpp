/*
 * Builds draw lists by hand and reads them back. Commands come out in call order, while strings,
 * points and mesh data are fetched through the list with the command as the key. The first test
 * covers these payloads, the next two the clip and opacity stacks, and the last the reuse of
 * buffers. Each test calls Reset before recording, and the size given there is what the clip
 * returns to once its stack is empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/DrawList.h"

namespace engine {
namespace {

TEST(DrawListTest, KeepsCommandsInOrderWithTheirPayloads) {
    DrawList list;
    list.Reset(1920, 1200, Color::white);
    list.AddFilledRect(Rect{1, 2, 3, 4}, Color::red, 5.0F);
    list.AddPicture(Rect{0, 0, 10, 10}, "pictures/dot.svg", DrawList::PictureIdOf("pictures/dot.svg"), Color::blue,
                    PictureFill{PictureFillMethod::Radial360, 2, 1.5F, false});
    TextStyle style;
    style.fontKey = FontKeys::Thai;
    style.pixelSize = 30.0F;
    list.AddText(Rect{0, 0, 100, 20}, "สวัสดี", style);
    const std::vector<Vector2> points{{0, 0}, {1, 1}, {2, 0}};
    list.AddPolyline(points, 2.0F, Color::green);
    DrawList::MeshData mesh{list.AddMesh(3, 3)};
    // The mesh is filled in after its command exists. Only colour 1 is set, so colour 0 still
    // shows the starting value.
    mesh.vertices[2] = Vector2{7, 8};
    mesh.colors[1] = Color::black;
    mesh.indices[2] = 2;

    const auto commands{list.commands()};
    // A wrong count ends the test here, since the checks below index up to commands[4].
    ASSERT_EQ(commands.size(), 5U);
    EXPECT_EQ(list.width(), 1920);
    EXPECT_EQ(list.clearColor(), Color::white);
    EXPECT_EQ(commands[0].type, DrawCommandType::FilledRect);
    EXPECT_EQ(commands[0].cornerRadius, 5.0F);
    EXPECT_EQ(list.StringOf(commands[1]), "pictures/dot.svg");
    EXPECT_EQ(commands[1].pictureId, DrawList::PictureIdOf("pictures/dot.svg"));
    EXPECT_EQ(commands[1].fill.amount, 1.0F) << "the fill amount is clamped to 0..1";
    EXPECT_FALSE(commands[1].fill.clockwise);
    EXPECT_EQ(list.StringOf(commands[2]), "สวัสดี");
    EXPECT_EQ(list.FontKeyOf(commands[2]), "thai");
    EXPECT_EQ(commands[2].fontPixelSize, 30.0F);
    ASSERT_EQ(list.PointsOf(commands[3]).size(), 3U);
    EXPECT_EQ(list.PointsOf(commands[3])[1], (Vector2{1, 1}));
    EXPECT_EQ(list.MeshVerticesOf(commands[4])[2], (Vector2{7, 8}));
    EXPECT_EQ(list.MeshColorsOf(commands[4])[0], Color::white) << "new mesh vertices start white";
    EXPECT_EQ(list.MeshColorsOf(commands[4])[1], Color::black);
    EXPECT_EQ(list.MeshIndicesOf(commands[4])[2], 2U);
}

TEST(DrawListTest, ClipAndOpacityCarryTheValueInEffect) {
    DrawList list;
    list.Reset(100, 100);
    list.PushClipRect(Rect{10, 10, 50, 50});
    // This clip spans x 40..140 and y 0..30. Cut with the first one, 10..60 on both axes, it
    // leaves x 40..60 and y 10..30: 20 by 20 at (40, 10).
    list.PushClipRect(Rect{40, 0, 100, 30});
    list.PushOpacity(0.5F);
    list.PushOpacity(0.5F);
    list.PopOpacity();
    list.PopOpacity();
    list.PopClipRect();
    list.PopClipRect();
    EXPECT_TRUE(list.IsBalanced());

    // Four pushes and four pops make eight commands. A pop carries the value that holds after it,
    // so c[4] is back at 0.5 and c[5] at 1.
    const auto c{list.commands()};
    ASSERT_EQ(c.size(), 8U);
    EXPECT_EQ(c[0].rect, (Rect{10, 10, 50, 50}));
    EXPECT_EQ(c[1].rect, (Rect{40, 10, 20, 20})) << "nested clips intersect";
    EXPECT_FLOAT_EQ(c[2].opacity, 0.5F);
    EXPECT_FLOAT_EQ(c[3].opacity, 0.25F) << "nested opacities multiply";
    EXPECT_FLOAT_EQ(c[4].opacity, 0.5F);
    EXPECT_FLOAT_EQ(c[5].opacity, 1.0F);
    EXPECT_EQ(c[6].rect, (Rect{10, 10, 50, 50}));
    EXPECT_TRUE(c[6].hasClip);
    EXPECT_FALSE(c[7].hasClip);
    EXPECT_EQ(c[7].rect, (Rect{0, 0, 100, 100})) << "no clip left: the whole target";
}

TEST(DrawListTest, DisjointClipsLeaveAnEmptyClip) {
    DrawList list;
    list.Reset(100, 100);
    list.PushClipRect(Rect{0, 0, 10, 10});
    // The clips span 0..10 and 50..60 on both axes and share nothing.
    list.PushClipRect(Rect{50, 50, 10, 10});
    EXPECT_TRUE(list.currentClip().IsEmpty());
}

TEST(DrawListTest, ResetKeepsCapacitySoAWarmFrameDoesNotGrowBuffers) {
    DrawList list;
    // Records 20 pairs of text and polyline, so polylines sit at the odd indices 1 to 39. Both
    // calls ask for the same amount of storage.
    auto build = [&list] {
        list.Reset(800, 600);
        for (int i{0}; i < 20; ++i) {
            list.AddText(Rect{0, 0, 10, 10}, "label", TextStyle{});
            const auto points{list.AddPolyline(500, 1.0F, Color::white)};
            // The round number marks the last point, so the final check can tell that commands[39]
            // reads the points of round 19.
            points[499] = Vector2{static_cast<float>(i), 0};
        }
    };
    build();
    // Addresses are compared rather than contents: a buffer that grew in the second build would
    // normally have moved.
    const auto* firstCommand{list.commands().data()};
    const auto* firstPoint{list.PointsOf(list.commands()[1]).data()};
    build();
    EXPECT_EQ(list.commands().data(), firstCommand);
    EXPECT_EQ(list.PointsOf(list.commands()[1]).data(), firstPoint);
    EXPECT_EQ(list.PointsOf(list.commands()[39])[499], (Vector2{19, 0}));
}

}  // namespace
}  // namespace engine

/*
 * Builds small trees of GUI elements, runs a frame and checks the draw list that comes out: the
 * order of commands, their device rectangles, colours, strings and meshes. Elements are placed in
 * canvas units with y up from the bottom left, while the list holds device pixels with y down, so
 * expected tops are written as 1200 minus the canvas height of the upper edge. Changes to an
 * element show up in the list after another frame or an explicit rebuild. Two tests also raycast
 * or count log lines, since hidden layers must not be hit and a fault must not be logged every
 * frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/LineRenderer.h"
#include "engine/gui/Mask.h"
#include "engine/gui/MeshGraphic.h"
#include "engine/gui/RawImage.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Text.h"
#include "engine/render/PictureCatalog.h"
#include "tests/engine/gui/GuiTest.h"

namespace engine {
namespace {

class DrawingTest : public GuiTest {
protected:
    // Returns a reference, not a copy, so check what was read through it before running the next
    // frame.
    const DrawList& Frame() {
        RunFrame();
        return gui().drawList();
    }
    // Runs a frame of its own, so a call reflects whatever was changed on the elements just before
    // it. The types are copied out and stay valid afterwards.
    std::vector<DrawCommandType> Types() {
        std::vector<DrawCommandType> types;
        for (const DrawCommand& c : Frame().commands()) {
            types.push_back(c.type);
        }
        return types;
    }
    // Without a sprite the image comes out as a plain filled rectangle, which keeps the expected
    // commands simple. The centre is measured from the lower left corner of the parent, not of the
    // canvas.
    Image& Box(GameObject& parent, const char* name, Vector2 center, Vector2 size, Color color = Color::white) {
        Image& image{GuiFactory::CreateImage(parent, name, {}, color)};
        RectTransform& rect{image.rectTransform()};
        // With both anchors on the same point the size delta is the size itself and does not
        // depend on the parent's size.
        rect.anchorMin = Vector2::zero();
        rect.anchorMax = Vector2::zero();
        rect.anchoredPosition = center;
        rect.sizeDelta = size;
        return image;
    }
};

TEST_F(DrawingTest, ElementsAreDrawnInTreeOrderInDevicePixels) {
    Image& back{Box(root(), "Back", Vector2{100, 100}, Vector2{200, 100}, Color::red)};
    Text& label{GuiFactory::CreateText(back.gameObject(), "Label", "Hi", 20, Color::blue)};
    label.rectTransform().StretchToParent();
    label.alignment = TextAnchor::MiddleCenter;
    Box(root(), "Front", Vector2{150, 100}, Vector2{50, 50}, Color::green);

    const DrawList& list{Frame()};
    ASSERT_EQ(list.size(), 3U);
    const auto c{list.commands()};
    EXPECT_EQ(c[0].type, DrawCommandType::FilledRect);
    // Centre (100, 100) and size 200 x 100 put the upper edge at canvas y 150, hence 1200 - 150 =
    // 1050; the left edge is 100 - 100 = 0.
    EXPECT_EQ(c[0].rect, (Rect{0, 1050, 200, 100})) << "y down from the top of the screen";
    EXPECT_EQ(c[0].color, Color::red);
    EXPECT_EQ(c[1].type, DrawCommandType::Text);
    EXPECT_EQ(list.StringOf(c[1]), "Hi");
    EXPECT_EQ(list.FontKeyOf(c[1]), "default");
    EXPECT_FLOAT_EQ(c[1].fontPixelSize, 20);
    EXPECT_EQ(c[1].alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(c[2].color, Color::green) << "the later sibling is drawn on top";

    // A scaled canvas scales the drawing, the font size with it.
    canvas().SetScaleFactor(2.0F);
    // Rebuilds the list without running a frame. The upper edge at 150 units is now 300 pixels
    // above the bottom, and the font of 20 becomes 40.
    gui().BuildDrawList();
    EXPECT_EQ(gui().drawList().commands()[0].rect, (Rect{0, 1200 - 300, 400, 200}));
    EXPECT_FLOAT_EQ(gui().drawList().commands()[1].fontPixelSize, 40);
}

TEST_F(DrawingTest, TextTallerThanItsRectangleIsCutUnlessItMayOverflow) {
    Text& text{GuiFactory::CreateText(root(), "Note", "one two three four five six", 20)};
    RectTransform& rect{text.rectTransform()};
    rect.anchorMin = Vector2::zero();
    rect.anchorMax = Vector2::zero();
    rect.anchoredPosition = Vector2{100, 100};
    rect.sizeDelta = Vector2{100, 30};  // ten characters a line: three lines of 24 in 30
    const std::vector<DrawCommandType> cut{DrawCommandType::PushClip, DrawCommandType::Text, DrawCommandType::PopClip};
    EXPECT_EQ(Types(), cut);
    // The clip is the text's own rectangle: the upper edge is at 100 + 15 = 115 and the left edge
    // at 100 - 50 = 50.
    EXPECT_EQ(gui().drawList().commands()[0].rect, (Rect{50, 1200 - 115, 100, 30}));
    text.verticalOverflow = Text::VerticalWrapMode::Overflow;
    EXPECT_EQ(Types(), (std::vector<DrawCommandType>{DrawCommandType::Text}));
    text.verticalOverflow = Text::VerticalWrapMode::Truncate;
    // Three lines of 24 need 72, which is less than 80, so even in Truncate mode no clip pair is
    // emitted.
    rect.sizeDelta = Vector2{100, 80};
    EXPECT_EQ(Types(), (std::vector<DrawCommandType>{DrawCommandType::Text})) << "it fits";
}

TEST_F(DrawingTest, OpacityGroupsMultiplyIntoTheColours) {
    RectTransform& outer{Place(root(), "Outer", Vector2{500, 500}, Vector2{400, 400})};
    outer.gameObject().AddComponent<CanvasGroup>()->alpha = 0.5F;
    RectTransform& inner{Place(outer.gameObject(), "Inner", Vector2{200, 200}, Vector2{400, 400})};
    CanvasGroup* innerGroup{inner.gameObject().AddComponent<CanvasGroup>()};
    innerGroup->alpha = 0.5F;
    Image& image{Box(inner.gameObject(), "Image", Vector2{10, 10}, Vector2{10, 10}, Color{1, 1, 1, 0.8F})};
    // Both groups and the image's own alpha count: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(Frame().commands()[0].color.a, 0.2F);
    // The outer group drops out of the product, leaving 0.5 * 0.8 = 0.4.
    innerGroup->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(Frame().commands()[0].color.a, 0.4F);
    innerGroup->alpha = 0.0F;
    EXPECT_TRUE(Frame().empty()) << "a transparent group draws nothing";
    // Full opacity again, so that the empty list below can come from the zero scale alone.
    // Ignoring parent groups concerns their opacity; the inner panel still inherits the outer
    // one's scale.
    innerGroup->alpha = 1.0F;
    outer.localScale = Vector3::zero();
    EXPECT_TRUE(Frame().empty()) << "nor does a panel scaled to nothing";
    (void)image;
}

TEST_F(DrawingTest, ScrollViewClipsItsRowsAndSkipsTheHiddenOnes) {
    // Centred on (500, 500), the view covers canvas x 300 to 700 and y 350 to 650, room for three
    // of the ten rows of 100.
    ScrollRect& scroll{GuiFactory::CreateScrollView(root(), "List", true, Vector2{400, 300})};
    RectTransform& rect{scroll.rectTransform()};
    rect.anchorMin = Vector2::zero();
    rect.anchorMax = Vector2::zero();
    rect.anchoredPosition = Vector2{500, 500};
    for (int i{0}; i < 10; ++i) {
        GuiFactory::CreateImage(scroll.content->gameObject(), "Row").rectTransform().sizeDelta = Vector2{400, 100};
    }
    // Frame() below runs another one, so the list examined is that of the second frame after the
    // rows were added.
    RunFrame();
    const DrawList& list{Frame()};
    // The view's transparent background draws nothing; then the clip, the rows that show, the end of the clip.
    std::vector<DrawCommandType> types;
    for (const DrawCommand& c : list.commands()) {
        types.push_back(c.type);
    }
    // Seven rows lie outside the view and add no command. Row 3 starts exactly at the view's lower
    // edge, and touching the edge does not count as showing.
    const std::vector<DrawCommandType> expected{DrawCommandType::PushClip, DrawCommandType::FilledRect,
                                                DrawCommandType::FilledRect, DrawCommandType::FilledRect,
                                                DrawCommandType::PopClip};
    EXPECT_EQ(types, expected);
    EXPECT_EQ(list.commands()[0].rect, (Rect{300, 1200 - 650, 400, 300}));
    EXPECT_TRUE(list.IsBalanced());

    scroll.SetVerticalNormalizedPosition(0.0F);  // the bottom end: rows 7, 8 and 9
    // The view now shows the last 300 of 1000 units. Command 0 is the clip, so index 3 is the
    // third visible row, row 9.
    const DrawList& scrolled{Frame()};
    ASSERT_EQ(scrolled.size(), 5U);
    EXPECT_EQ(scrolled.commands()[3].rect.yMax(), 1200 - 350) << "the last row ends at the view's bottom";
}

TEST_F(DrawingTest, RenderLayersSwitchedOffAreNeitherDrawnNorHit) {
    Image& hud{Box(root(), "Hud", Vector2{100, 100}, Vector2{100, 100})};
    // Placed relative to the hud, whose lower left corner is at (50, 50), so the child covers 55
    // to 65 on both axes and stays clear of the point raycast below.
    Image& child{Box(hud.gameObject(), "Child", Vector2{10, 10}, Vector2{10, 10})};
    const int overlay{RenderLayers::NameToLayer("UI")};
    // Changes the layer of this object alone; the child keeps its own, which is why hiding the
    // layer leaves one command.
    hud.gameObject().SetLayer(overlay);
    EXPECT_EQ(Frame().size(), 2U);
    gui().renderLayers().SetVisible(overlay, false);
    const DrawList& list{Frame()};
    ASSERT_EQ(list.size(), 1U) << "the child on the default layer still draws";
    EXPECT_EQ(list.commands()[0].rect.width, 10);
    // The point is the hud's centre, away from the child, so a null result shows that the hidden
    // hud itself no longer catches the pointer.
    EXPECT_EQ(gui().eventSystem().RaycastTopmost(Device(Vector2{100, 100})), nullptr);
    gui().renderLayers().ShowAll();
    RunFrame();
    EXPECT_EQ(gui().eventSystem().RaycastTopmost(Device(Vector2{100, 100})), &hud.gameObject());
    (void)child;
}

TEST_F(DrawingTest, MissingPictureAndFontAreLoggedOnceAndFramed) {
    Image& image{Box(root(), "Picture", Vector2{100, 100}, Vector2{80, 60})};
    image.sprite = "pictures/does-not-exist.svg";
    Text& text{GuiFactory::CreateText(root(), "Label", "Hello", 20)};
    text.SetFont("no-such-font");
    // Several frames with the same faults: the frames standing in for picture and text must come
    // back each time, while the log counts after the loop must stay at one.
    for (int i{0}; i < 3; ++i) {
        const DrawList& list{Frame()};
        ASSERT_EQ(list.size(), 2U);
        EXPECT_EQ(list.commands()[0].type, DrawCommandType::RectFrame);
        EXPECT_EQ(list.commands()[0].rect, (Rect{60, 1200 - 130, 80, 60}));
        EXPECT_EQ(list.commands()[1].type, DrawCommandType::RectFrame);
    }
    EXPECT_EQ(log().Count("Picture not found: pictures/does-not-exist.svg"), 1);
    EXPECT_EQ(log().Count("Font not found: no-such-font"), 1);
    // A font that can be found brings the text back on the same element, so the failed lookup does
    // not stick to it.
    text.SetFont("thai");
    EXPECT_EQ(Frame().commands()[1].type, DrawCommandType::Text);
}

TEST_F(DrawingTest, ImagesCarryFillGradientAndPictures) {
    Image& ring{Box(root(), "Ring", Vector2{100, 100}, Vector2{50, 50})};
    ring.sprite = "pictures/ring.svg";
    Image& bar{Box(root(), "Bar", Vector2{300, 100}, Vector2{200, 20}, Color::green)};
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    // Origin 1 fills from the right. The bar runs from x 200 to 400, so a quarter of its 200 units
    // is the stretch from 350 to 400.
    bar.fillOrigin = 1;
    bar.fillAmount = 0.25F;
    Image& fade{Box(root(), "Fade", Vector2{500, 100}, Vector2{100, 100}, Color{1, 1, 1, 0.5F})};
    fade.gradient = Image::Gradient{true, Color::white, Color::black, GradientDirection::Vertical};
    Image& pie{Box(root(), "Pie", Vector2{700, 100}, Vector2{100, 100})};
    pie.type = Image::Type::Filled;
    // Fill method, origin and direction stay at their defaults here; the vertex checks below pin
    // those defaults down.
    pie.fillAmount = 0.5F;

    // Pictures that exist: a catalog that knows the ring.
    class OneRing final : public PictureCatalog {
    public:
        // An empty result means the picture does not exist; the size returned for the ring is also
        // what SetNativeSize() picks up at the end.
        std::optional<Vector2> PictureSize(std::string_view path) override {
            return path == "pictures/ring.svg" ? std::optional<Vector2>{Vector2{64, 64}} : std::nullopt;
        }
    };
    // Has to be installed before the frame, as an image whose picture is not found is drawn as a
    // RectFrame.
    gui().SetPictureCatalog(std::make_shared<OneRing>());
    const DrawList& list{Frame()};
    ASSERT_EQ(list.size(), 4U);
    const auto c{list.commands()};
    EXPECT_EQ(c[0].type, DrawCommandType::Picture);
    EXPECT_EQ(list.StringOf(c[0]), "pictures/ring.svg");
    EXPECT_EQ(c[1].type, DrawCommandType::FilledRect);
    EXPECT_EQ(c[1].rect, (Rect{350, 1200 - 110, 50, 20})) << "the quarter at the right end";
    EXPECT_EQ(c[2].type, DrawCommandType::GradientRect);
    EXPECT_FLOAT_EQ(c[2].color.a, 0.5F);
    // The image's colour is multiplied into both ends of the gradient, so the opaque black end
    // takes on the alpha of 0.5 too.
    EXPECT_EQ(c[2].color2, (Color{0, 0, 0, 0.5F}));
    EXPECT_EQ(c[3].type, DrawCommandType::Mesh) << "a plain radial fill is a fan of triangles";
    const auto fan{list.MeshVerticesOf(c[3])};
    // The first vertex is the centre of the pie, and the outline points follow from index 1.
    // Device y grows downwards, so 1150 is the bottom and 1050 the top.
    EXPECT_EQ(fan.front(), (Vector2{700, 1100}));
    EXPECT_NEAR(fan[1].x, 700, 1e-3) << "starts at the bottom";
    EXPECT_NEAR(fan[1].y, 1150, 1e-3);
    EXPECT_NEAR(fan.back().x, 700, 1e-3) << "half a turn ends at the top";
    EXPECT_NEAR(fan.back().y, 1050, 1e-3);

    // Unlike the plain pie, a filled picture remains the first command and carries its fill
    // settings along as data instead of being cut into triangles.
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillOrigin = 2;
    ring.fillAmount = 0.3F;
    ring.fillClockwise = false;
    const DrawCommand& filled{Frame().commands()[0]};
    EXPECT_EQ(filled.fill.method, PictureFillMethod::Radial360);
    EXPECT_EQ(filled.fill.origin, 2);
    EXPECT_FLOAT_EQ(filled.fill.amount, 0.3F);
    EXPECT_FALSE(filled.fill.clockwise);

    // Replaces the 50 x 50 given at creation with the size from the catalog.
    ring.SetNativeSize();
    EXPECT_EQ(ring.rectTransform().sizeDelta, (Vector2{64, 64}));
}

TEST_F(DrawingTest, LinePositionsSpanTheRectangleAndMeshesFollowTheirTransform) {
    RectTransform& area{Place(root(), "Graph", Vector2{200, 200}, Vector2{400, 100})};
    LineRenderer* line{area.gameObject().AddComponent<LineRenderer>()};
    line->width = 3;
    line->color = Color::yellow;
    line->SetPositionCount(3);
    // Positions are fractions of the rectangle, which spans x 0 to 400 and y 150 to 250. The
    // middle point (0.5, 1) thus lands at canvas (200, 250).
    line->SetPosition(0, Vector3{0, 0});
    line->SetPosition(1, Vector3{0.5F, 1});
    line->SetPosition(2, Vector3{1, 0.5F});

    RectTransform& holder{Place(root(), "Mesh", Vector2{1000, 600}, Vector2{10, 10})};
    holder.localScale = Vector3{2, 2, 1};
    MeshGraphic* graphic{holder.gameObject().AddComponent<MeshGraphic>()};
    const std::vector<Vector3> vertices{{0, 0}, {10, 0}, {0, 10}};
    const std::vector<Color> colors{Color::red, Color::green, Color::blue};
    // The second triangle names vertex 7 although there are three vertices, to exercise the index
    // check.
    const std::vector<int> triangles{0, 1, 2, 0, 2, 7};
    graphic->mesh().SetVertices(vertices);
    graphic->mesh().SetColors(colors);
    graphic->mesh().SetTriangles(triangles);

    const DrawList& list{Frame()};
    ASSERT_EQ(list.size(), 2U);
    const auto points{list.PointsOf(list.commands()[0])};
    ASSERT_EQ(points.size(), 3U);
    EXPECT_EQ(points[0], (Vector2{0, 1200 - 150}));
    EXPECT_EQ(points[1], (Vector2{200, 1200 - 250}));
    EXPECT_EQ(points[2], (Vector2{400, 1200 - 200}));
    EXPECT_FLOAT_EQ(list.commands()[0].lineWidth, 3);
    EXPECT_EQ(list.commands()[0].color, Color::yellow);

    const DrawCommand& mesh{list.commands()[1]};
    // The vertex (10, 0) is doubled by the scale and added to the element's centre: 1000 + 20 =
    // 1020. Canvas y 600 is device y 600 on this screen.
    EXPECT_EQ(list.MeshVerticesOf(mesh)[1], (Vector2{1020, 600})) << "vertices in the element's space, scaled";
    EXPECT_EQ(list.MeshColorsOf(mesh)[2], Color::blue);
    const auto indices{list.MeshIndicesOf(mesh)};
    // The number of indices stays at six; the bad triangle collapses onto vertex 0 and so covers
    // no area.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.end()),
              (std::vector<std::uint32_t>{0, 1, 2, 0, 0, 0}))
        << "the triangle with a bad index is left out";
    // A second frame with the same bad mesh, so that the count below proves the message is not
    // repeated.
    Frame();
    EXPECT_EQ(log().Count("The mesh on Canvas/Mesh has triangle indices outside its 3 vertices"), 1);
}

TEST_F(DrawingTest, RawImagesShowLivePicturesMirrored) {
    RectTransform& preview{Place(root(), "Preview", Vector2{100, 100}, Vector2{160, 90})};
    RawImage* image{preview.gameObject().AddComponent<RawImage>()};
    image->texture = "live:camera";
    // Starting at 1 with a width of -1 makes u run from right to left, which mirrors the picture.
    // The negative width must reach the command unnormalised.
    image->uvRect = Rect{1, 0, -1, 1};
    const DrawList& list{Frame()};
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list.StringOf(list.commands()[0]), "live:camera");
    EXPECT_EQ(list.commands()[0].uvRect, (Rect{1, 0, -1, 1}));
}

}  // namespace
}  // namespace engine

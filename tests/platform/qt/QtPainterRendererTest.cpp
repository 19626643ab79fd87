/*
 * Paints draw lists through QtPainterRenderer into a small image and checks the pixels that come
 * out, down to the edges of tints, clips, sweeps and rotations. The fixture builds the chain the
 * renderer needs: a picture cache over a temporary assets folder, a text layout cache over a font
 * book, then the renderer with the image as its target. A test fills a DrawList, starting with
 * Reset for the size and clear colour, and Paint renders it before At reads pixels back. Two tests
 * go past the renderer: one asks the picture cache directly, one checks the arithmetic of
 * CanvasPlacement.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/qt/FontBook.h"
#include "platform/qt/QtPainterRenderer.h"
#include "tests/platform/QtTestApp.h"

namespace platform {
namespace {

using engine::Color;
using engine::DrawList;
using engine::Rect;

// A renderer over a temporary assets folder holding a white square as SVG
// and as PNG, painting into a 200 x 120 image.
class QtPainterRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::QtTestApp();
        // The test's name is part of the folder's, so tests run side by side do not delete each
        // other's pictures in TearDown.
        assets_ = std::filesystem::temp_directory_path() /
                  ("kelvara-renderer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets_);
        std::ofstream{assets_ / "white.svg"}
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
            << R"(<rect width="16" height="16" fill="#ffffff"/></svg>)";
        QImage png{8, 8, QImage::Format_ARGB32};
        png.fill(Qt::white);
        png.save(QString::fromStdString((assets_ / "white.png").string()));
        pictures_ = std::make_unique<PictureCache>(assets_);
        layouts_ = std::make_unique<TextLayoutCache>(fonts_);
        renderer_ = std::make_unique<QtPainterRenderer>(*layouts_, *pictures_);
        image_ = QImage{200, 120, QImage::Format_ARGB32_Premultiplied};
        // The renderer gets the address of the member, so what it paints is what At reads; image_
        // must have its size and format before this.
        renderer_->SetTarget(&image_);
    }
    void TearDown() override { std::filesystem::remove_all(assets_); }

    void Paint(const DrawList& list) { renderer_->Render(list); }
    QRgb At(int x, int y) const { return image_.pixel(x, y); }

    // Every pixel outside `r` still has the clear colour.
    void ExpectUntouchedOutside(const QRect& r, QRgb clear) const {
        for (int y = 0; y < image_.height(); ++y) {
            for (int x = 0; x < image_.width(); ++x) {
                if (!r.contains(x, y)) {
                    // ASSERT leaves only this helper, at the first wrong pixel, so one bad edge
                    // does not print thousands of failures; the calling test goes on.
                    ASSERT_EQ(At(x, y), clear) << "at " << x << "," << y;
                }
            }
        }
    }

    std::filesystem::path assets_;
    // Members are destroyed in reverse order, so the renderer goes before the two caches it was
    // given, and the layout cache before the font book it was built on.
    FontBook fonts_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<TextLayoutCache> layouts_;
    std::unique_ptr<QtPainterRenderer> renderer_;
    QImage image_;
};

TEST_F(QtPainterRendererTest, TintedPictureDrawsItsColourInsideItsRectAndNothingOutside) {
    for (const char* file : {"white.svg", "white.png"}) {
        SCOPED_TRACE(file);
        DrawList list;
        list.Reset(200, 120, Color::black);
        // White times the red tint gives pure red. The rect covers x 40 to 89 and y 30 to 69, and
        // the exact comparison below allows no soft or shifted edge.
        list.AddPicture(Rect{40, 30, 50, 40}, file, DrawList::PictureIdOf(file), Color{1.0F, 0.0F, 0.0F, 1.0F});
        Paint(list);
        for (int y = 30; y < 70; ++y) {
            for (int x = 40; x < 90; ++x) {
                ASSERT_EQ(At(x, y), qRgb(255, 0, 0)) << x << "," << y;
            }
        }
        ExpectUntouchedOutside(QRect{40, 30, 50, 40}, qRgb(0, 0, 0));
    }
}

TEST_F(QtPainterRendererTest, ClippedContentDrawsNothingOutsideTheClip) {
    DrawList list;
    list.Reset(200, 120, Color::black);
    list.PushClipRect(Rect{20, 20, 60, 50});
    // The fill, line, mesh and text below all reach past the clip, so each kind of drawing has to
    // honour it.
    list.AddFilledRect(Rect{0, 0, 200, 120}, Color::white);
    list.AddPolyline(std::vector<engine::Vector2>{{0, 0}, {200, 120}}, 3.0F, Color::red);
    auto mesh = list.AddMesh(3, 3);
    mesh.vertices[0] = {0, 120};
    mesh.vertices[1] = {200, 0};
    mesh.vertices[2] = {200, 120};
    std::fill(mesh.colors.begin(), mesh.colors.end(), Color::green);
    mesh.indices[0] = 0;
    mesh.indices[1] = 1;
    mesh.indices[2] = 2;
    list.AddText(Rect{0, 0, 200, 120}, "Clipped text that runs far past the clip", engine::TextStyle{});
    list.PopClipRect();
    Paint(list);
    // At x = 21 the line passes at y = 12.6 and the mesh starts near y = 107, so the white fill
    // shows here. Without this check a clip that hid everything would pass too.
    EXPECT_EQ(At(21, 68), qRgb(255, 255, 255));
    ExpectUntouchedOutside(QRect{20, 20, 60, 50}, qRgb(0, 0, 0));
}

TEST_F(QtPainterRendererTest, RadialFillShowsOnlyItsSweep) {
    // A quarter clockwise from the top covers the top-right quadrant only.
    DrawList list;
    list.Reset(200, 120, Color::black);
    engine::PictureFill fill;
    fill.method = engine::PictureFillMethod::Radial360;
    fill.origin = 2;
    fill.amount = 0.25F;
    fill.clockwise = true;
    // The picture's centre is (100, 60); the points read below lie 20 pixels from it both ways,
    // one in each quadrant, well away from the edges of the sweep.
    list.AddPicture(Rect{60, 20, 80, 80}, "white.svg", DrawList::PictureIdOf("white.svg"), Color::white, fill);
    Paint(list);
    EXPECT_EQ(At(120, 40), qRgb(255, 255, 255)) << "top right";
    EXPECT_EQ(At(80, 40), qRgb(0, 0, 0)) << "top left";
    EXPECT_EQ(At(80, 80), qRgb(0, 0, 0)) << "bottom left";
    EXPECT_EQ(At(120, 80), qRgb(0, 0, 0)) << "bottom right";
}

TEST_F(QtPainterRendererTest, MissingPictureAndFontAreLoggedOnceAndDrawnAsEmptyFrames) {
    engine::ScopedLogCapture log;
    DrawList list;
    list.Reset(200, 120, Color::black);
    list.AddPicture(Rect{10, 10, 40, 30}, "nowhere.svg", DrawList::PictureIdOf("nowhere.svg"), Color::white);
    engine::TextStyle style;
    style.fontKey = "No Such Family";
    style.color = Color::white;
    list.AddText(Rect{100, 10, 60, 30}, "Hello", style);
    Paint(list);
    // The second pass asks for the same missing picture and font again, which is what puts the
    // count of one log line each to the test.
    Paint(list);
    EXPECT_EQ(log.Count("Picture not found: nowhere.svg"), 1);
    EXPECT_EQ(log.Count("Font not found: No Such Family"), 1);
    // The frame's edge is drawn, its inside stays empty.
    EXPECT_EQ(At(10, 20), qRgb(255, 255, 255));
    // (30, 25) and (130, 25) are the centres of the two rects.
    EXPECT_EQ(At(30, 25), qRgb(0, 0, 0));
    EXPECT_EQ(At(100, 20), qRgb(255, 255, 255));
    EXPECT_EQ(At(130, 25), qRgb(0, 0, 0));
}

TEST_F(QtPainterRendererTest, PicturePathsCannotLeaveTheAssetsFolder) {
    engine::ScopedLogCapture log;
    // A file does stand where the path leads, one folder above the assets, so the picture is not
    // reported missing merely for want of a file.
    std::ofstream{assets_.parent_path() / "outside.svg"} << "<svg/>";
    EXPECT_TRUE(pictures_->IsMissing(DrawList::PictureIdOf("../outside.svg"), "../outside.svg"));
    EXPECT_FALSE(pictures_->PictureSize("../outside.svg").has_value());
    EXPECT_EQ(pictures_->Get(DrawList::PictureIdOf("../outside.svg"), "../outside.svg", 16, 16, Color::white), nullptr);
    EXPECT_TRUE(log.Has("Picture not found: ../outside.svg"));
    // TearDown removes only the assets folder, and this file lies beside it.
    std::filesystem::remove(assets_.parent_path() / "outside.svg");
}

TEST_F(QtPainterRendererTest, OpacityScalesEveryKindOfDrawingAndRotationTurnsAboutThePivot) {
    DrawList list;
    list.Reset(200, 120, Color::black);
    // Half of white over black is 127.5, hence the 128 with a tolerance of 2 below. The opacity is
    // popped before the bar is added, so the bar keeps its full green.
    list.PushOpacity(0.5F);
    list.AddFilledRect(Rect{10, 10, 30, 30}, Color::white);
    list.AddPolyline(std::vector<engine::Vector2>{{60, 20}, {120, 20}}, 4.0F, Color::white);
    auto mesh = list.AddMesh(3, 3);
    mesh.vertices[0] = {140, 10};
    mesh.vertices[1] = {190, 10};
    mesh.vertices[2] = {140, 60};
    std::fill(mesh.colors.begin(), mesh.colors.end(), Color::white);
    mesh.indices[0] = 0;
    mesh.indices[1] = 1;
    mesh.indices[2] = 2;
    list.PopOpacity();
    // A 60 x 10 bar turned a quarter about its centre stands 10 x 60.
    list.AddFilledRect(Rect{40, 80, 60, 10}, Color::green, 0.0F, engine::Rotation2D{90.0F, {70, 85}});
    Paint(list);
    for (const QPoint p : {QPoint{25, 25}, QPoint{90, 20}, QPoint{150, 20}}) {
        SCOPED_TRACE(p.x());
        EXPECT_NEAR(qRed(At(p.x(), p.y())), 128, 2);
    }
    // The turned bar spans x 65 to 75 and y 55 to 115, so both points lie near its ends, outside
    // the 80 to 90 it covered in height before.
    EXPECT_EQ(At(70, 60), qRgb(0, 255, 0));
    EXPECT_EQ(At(70, 110), qRgb(0, 255, 0));
    EXPECT_EQ(At(45, 85), qRgb(0, 0, 0)) << "where the unturned bar would be";
}

TEST_F(QtPainterRendererTest, CanvasPlacementFitsAndCentres) {
    // The scale is the smaller of 960 / 1920 = 0.5 and 800 / 1200 = 0.67. The scaled height is
    // then 600, and the 200 left over is split into 100 above and 100 below.
    const CanvasPlacement p{CanvasPlacement::Fit(1920, 1200, 960, 800)};
    EXPECT_FLOAT_EQ(p.scale, 0.5F);
    EXPECT_FLOAT_EQ(p.offsetX, 0.0F);
    EXPECT_FLOAT_EQ(p.offsetY, 100.0F);
    const engine::Vector2 back{p.Unmap(p.Map({300.0F, 200.0F}))};
    EXPECT_FLOAT_EQ(back.x, 300.0F);
    EXPECT_FLOAT_EQ(back.y, 200.0F);
}

}  // namespace
}  // namespace platform

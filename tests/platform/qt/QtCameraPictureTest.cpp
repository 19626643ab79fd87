/*
 * Asks QtCameraPicture for the installed camera's picture by name and source rect, and reads
 * single pixels of the QImage it hands back. The fake camera's frame is edited in place between
 * calls to QtCameraPicture. Null stands for nothing to show: another name, an emptied frame or no
 * camera.
 */
#include <gtest/gtest.h>

#include "platform/common/CameraService.h"
#include "platform/qt/QtCameraPicture.h"
#include "tests/platform/QtTestApp.h"

namespace platform {
namespace {

// A camera with a 3 x 2 picture the test sets.
class StillCamera final : public Camera {
public:
    std::string Name() const override { return "still"; }
    void Play() override {}
    void Stop() override {}
    bool IsPlaying() const override { return true; }
    const CameraFrame& Frame() override { return frame; }
    // Rows from the top: 1 2 3, then 4 5 6, so a value tells which source pixel landed where.
    CameraFrame frame{3, 2, {0xFF000001U, 0xFF000002U, 0xFF000003U, 0xFF000004U, 0xFF000005U, 0xFF000006U}, 1};
};

std::uint32_t Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0x00FFFFFFU; }

TEST(QtCameraPictureTest, TheCamerasPictureIsCutAndMirroredAsTheCommandAsks) {
    testing::QtTestApp();
    auto camera = std::make_shared<StillCamera>();
    const ScopedCamera installed{camera};
    QtCameraPicture live;
    const QImage* whole{live.Get(Camera::kLivePictureName, engine::Rect{0.0F, 0.0F, 1.0F, 1.0F})};
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width(), 3);
    EXPECT_EQ(Pixel(*whole, 0, 0), 1U);
    EXPECT_EQ(Pixel(*whole, 2, 1), 6U);
    // Starting at x = 1 with width -1 reads each row from right to left: 3 comes first above, 4
    // last below.
    const QImage* mirrored{live.Get(Camera::kLivePictureName, engine::Rect{1.0F, 0.0F, -1.0F, 1.0F})};
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(Pixel(*mirrored, 0, 0), 3U);
    EXPECT_EQ(Pixel(*mirrored, 2, 1), 4U);
    // A new picture of the camera replaces the one kept.
    camera->frame.pixels[2] = 0xFF000009U;
    // The changed pixel is the top right one, so mirrored it shows at (0, 0).
    camera->frame.serial = 2;
    EXPECT_EQ(Pixel(*live.Get(Camera::kLivePictureName, engine::Rect{1.0F, 0.0F, -1.0F, 1.0F}), 0, 0), 9U);
    EXPECT_EQ(live.Get("live:video", engine::Rect{0.0F, 0.0F, 1.0F, 1.0F}), nullptr);
    camera->frame = {};
    EXPECT_EQ(live.Get(Camera::kLivePictureName, engine::Rect{0.0F, 0.0F, 1.0F, 1.0F}), nullptr);
}

TEST(QtCameraPictureTest, NothingIsShownWithoutACamera) {
    testing::QtTestApp();
    const ScopedCamera none{nullptr};
    QtCameraPicture live;
    EXPECT_EQ(live.Get(Camera::kLivePictureName, engine::Rect{0.0F, 0.0F, 1.0F, 1.0F}), nullptr);
}

}  // namespace
}  // namespace platform

/*
 * Checks that an image kept between frames and repainted only where a frame changed ends up pixel
 * for pixel like a fresh whole paint. The fixture starts a headless host with the Qt painter and a
 * small scene, whose builder hands the tests a pointer to its moving parts. A test then repeats
 * one cycle: RunFrame composes a frame, PaintChanges draws its damage and marks it painted, and
 * Whole renders the same frame afresh for comparison. Damage gathers until a frame is marked
 * painted, so that order matters. The last test needs no host and checks how damage maps to target
 * pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "platform/common/PlatformServices.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "tests/platform/QtTestApp.h"

namespace platform {
namespace {

constexpr int Width{640};
constexpr int Height{400};

// A small screen whose parts move the way the app's do: a block sliding by a few pixels a frame, a label
// counting frames every fifth frame, and a still backdrop, title and badge.
class Animator final : public engine::Behaviour {
public:
    // Both pointers are borrowed from elements made by BuildScreen. Update checks them for null,
    // so a test can null the counter to keep the label still while it places the block by hand.
    engine::RectTransform* block{nullptr};
    engine::Text* counter{nullptr};
    bool moving{true};

protected:
    void Update() override {
        ++frame_;
        if (moving && block != nullptr) {
            // The remainders make the path wrap: x stays within -200 to 199 and y within -30 to
            // 27. Frame 1 gives (-193, -27); at frame 58, 406 % 400 is 6, so the block jumps back
            // to x = -194.
            block->anchoredPosition.x = -200.0F + static_cast<float>((frame_ * 7) % 400);
            block->anchoredPosition.y = static_cast<float>((frame_ * 3) % 60) - 30.0F;
        }
        if (counter != nullptr && frame_ % 5 == 0) {
            counter->SetText("frame " + std::to_string(frame_));
        }
    }

private:
    int frame_{0};
};

Animator* BuildScreen(engine::Scene&) {
    engine::Canvas& canvas{engine::GuiFactory::CreateCanvas("Canvas", engine::Vector2{1920.0F, 1200.0F})};
    engine::GameObject& root{canvas.gameObject()};
    engine::Image& backdrop{engine::GuiFactory::CreateImage(root, "Backdrop", {}, engine::Color{0.1F, 0.12F, 0.2F})};
    // Anchors in opposite corners with no extra size stretch the backdrop over the canvas, so
    // there is something to show where the block has moved away.
    backdrop.rectTransform().anchorMin = engine::Vector2{0.0F, 0.0F};
    backdrop.rectTransform().anchorMax = engine::Vector2{1.0F, 1.0F};
    backdrop.rectTransform().sizeDelta = engine::Vector2{0.0F, 0.0F};
    engine::Text& title{engine::GuiFactory::CreateText(root, "Title", "Kelvara", 84, engine::Color::white)};
    title.rectTransform().sizeDelta = engine::Vector2{900.0F, 140.0F};
    title.rectTransform().anchoredPosition = engine::Vector2{0.0F, 400.0F};
    engine::Image& badge{engine::GuiFactory::CreateImage(root, "Badge", {}, engine::Color{0.9F, 0.6F, 0.1F})};
    badge.rectTransform().anchoredPosition = engine::Vector2{700.0F, -400.0F};
    engine::Image& block{engine::GuiFactory::CreateImage(root, "Block", {}, engine::Color{0.2F, 0.8F, 0.4F})};
    // At a third of the canvas's scale this is 50 x 30 pixels, about 0.6% of a 640 x 400 frame.
    // The share limits in the tests leave ample room above that.
    block.rectTransform().sizeDelta = engine::Vector2{150.0F, 90.0F};
    engine::Text& counter{engine::GuiFactory::CreateText(root, "Counter", "frame 0", 40, engine::Color::white)};
    counter.rectTransform().sizeDelta = engine::Vector2{400.0F, 60.0F};
    counter.rectTransform().anchoredPosition = engine::Vector2{-500.0F, -450.0F};
    auto* animator = root.AddComponent<Animator>();
    animator->block = &block.rectTransform();
    animator->counter = &counter;
    return animator;
}

// Asks for a permission on a later frame, so the dialog opens over a frame already painted.
class LateAsker final : public engine::Behaviour {
public:
    int askAtFrame{4};

protected:
    void Update() override {
        // Tested for equality, so the request is made once and not repeated as the count runs on.
        if (++frame_ == askAtFrame) {
            PlatformServices::Permissions().RequestUserPermission("android.permission.ACCESS_FINE_LOCATION");
        }
    }

private:
    int frame_{0};
};

// Reads each row as 32-bit words, so both images must have a 32-bit format, and the same one for
// equal words to mean equal colours. The first image is the one under test, the second the
// expected one; an empty string means they match.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    for (int y{0}; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x{0}; x < a.width(); ++x) {
            if (ra[x] != rb[x]) {
                char text[96];
                std::snprintf(text, sizeof text, "%d,%d: %08x instead of %08x", x, y, ra[x], rb[x]);
                return text;
            }
        }
    }
    return {};
}

// The headless host with the desktop's painter, its frames painted the way the window paints them: only the
// composed frame's damage, over an image kept from frame to frame.
class HostFramePaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::QtTestApp();
        // The process id keeps test processes running side by side out of each other's data; the
        // removal below clears what an earlier process with the same id may have left.
        dir_ = std::filesystem::temp_directory_path() / ("kelvara-host-frame-paint-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = "frames";
        setup.options.permissions = PermissionMode::Ask;
        setup.options.device.widthPixels = Width;
        setup.options.device.heightPixels = Height;
        setup.options.dataDir = dir_ / "data";
        setup.makeGraphics = QtRenderServices::Make;
        setup.registerScenes = [this] {
            // Runs later than SetUp and reads askAtFrame_ at that time, so a test that wants
            // another value must set it before Start. It captures the fixture, which therefore has
            // to outlive the host.
            engine::SceneManager::RegisterBuilder("frames", [this](engine::Scene& scene) {
                animator_ = BuildScreen(scene);
                asker_ = engine::GameObject::Create("Asker", scene)->AddComponent<LateAsker>();
                asker_->askAtFrame = askAtFrame_;
            });
        };
        setup.driverOutput = [](const std::string&) {};
        host_ = std::make_unique<HeadlessHost>(std::move(setup));
    }
    void TearDown() override {
        // The painter kept open on kept_ must end before that image is destroyed, and it is
        // reached through the host's core. Hence the painter goes first, then the host, then the
        // host's data directory.
        QtRenderServices::Of(host_->core()).EndKeptPainter();
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Start() {
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
        // Magenta is in none of the scene's colours, so a pixel the first paint missed would stand
        // out in the comparison with Whole.
        kept_.fill(Qt::magenta);
    }
    QtRenderServices& services() { return QtRenderServices::Of(host_->core()); }

    // One paint as the window does it; returns the damaged share of the frame.
    float PaintChanges() {
        HostCore& core{host_->core()};
        const engine::DamageRegion& damage{core.FrameDamage(services().renderer().textInk())};
        // The share is a fraction of the 256000 pixels in the frame: 0 for no damage, 1 for a
        // whole paint. Two separate places of the block, 1500 pixels each, come to about 0.012.
        const float share{damage.area() / static_cast<float>(Width * Height)};
        if (!damage.IsEmpty()) {
            // The painter stays open on the kept image from frame to frame, as on the window's back buffer.
            services().PaintDamage(services().KeptPainter(kept_), &kept_, core.ComposedFrame(), CanvasPlacement{},
                                   damage, kept_.rect());
        }
        // Also done when there was nothing to paint. Without it the next frame's damage would
        // still include this frame's changes, and the shares the tests check would be too large.
        core.MarkFramePainted();
        return share;
    }
    // Converted to the kept image's format because FirstDifference compares raw pixel words.
    QImage Whole() { return services().RenderFrame(host_->core().ComposedFrame()).convertToFormat(kept_.format()); }

    // Far beyond the number of frames a test here runs, so no dialog opens unless a test lowers
    // it.
    int askAtFrame_{1000000};
    std::filesystem::path dir_;
    std::unique_ptr<HeadlessHost> host_;
    // Null until the scene builder has run, and not owned by the fixture: use it only between
    // Start and TearDown.
    Animator* animator_{nullptr};
    LateAsker* asker_{nullptr};
    QImage kept_{Width, Height, QImage::Format_ARGB32_Premultiplied};
};

TEST_F(HostFramePaintTest, EveryPartialPaintEqualsAWholePaintOfTheSameFrame) {
    Start();
    EXPECT_FLOAT_EQ(PaintChanges(), 1.0F) << "the first paint is whole";
    int partial{0};
    // The images are compared after each frame, not just at the end, since a stale pixel could be
    // covered again by a later paint and go unseen.
    for (int frame{0}; frame < 60; ++frame) {
        host_->RunFrame();
        const float share{PaintChanges()};
        // Empty and large repaints are left out of the count. More than 50 of the 60 frames must
        // be partial, otherwise a host that repainted everything each time would pass the
        // comparison too.
        if (share > 0.0F && share < 0.5F) {
            ++partial;
        }
        const std::string difference{FirstDifference(kept_, Whole())};
        ASSERT_TRUE(difference.empty()) << "frame " << frame << ": " << difference;
    }
    EXPECT_GT(partial, 50) << "a block and a label moving repaint a small part of the frame";
}

TEST_F(HostFramePaintTest, AMovedElementsOldPlaceIsRepaintedWithWhatLiesBelow) {
    Start();
    // Stops both sources of change, so that the damage measured below comes from the block alone.
    animator_->moving = false;
    animator_->counter = nullptr;
    animator_->block->anchoredPosition = engine::Vector2{-300.0F, 0.0F};
    host_->RunFrame();
    PaintChanges();
    // The block's centre, in device pixels of a 1920 x 1200 canvas scaled to the frame.
    const QPoint oldPlace{Width / 2 - Width * 300 / 1920, Height / 2};
    // The block's centre is 320 - 100 = 220 pixels across and 200 down. Moving it to 500 puts the
    // centre near 487, well clear of its 50-pixel width, so the old place cannot still be covered
    // by the block.
    const QRgb blockColour{kept_.pixel(oldPlace)};
    animator_->block->anchoredPosition = engine::Vector2{500.0F, 0.0F};
    host_->RunFrame();
    const float share{PaintChanges()};
    EXPECT_GT(share, 0.0F);
    EXPECT_LT(share, 0.2F) << "only the block's old and new places";
    EXPECT_NE(kept_.pixel(oldPlace), blockColour);
    EXPECT_EQ(kept_.pixel(oldPlace), Whole().pixel(oldPlace)) << "the backdrop shows where the block was";
    EXPECT_EQ(FirstDifference(kept_, Whole()), "");
}

TEST_F(HostFramePaintTest, AnUnchangedFrameHasNoDamage) {
    Start();
    animator_->moving = false;
    animator_->counter = nullptr;
    PaintChanges();
    host_->RunFrame();
    // Two paints before the count starts: the first is whole, and the second takes up whatever the
    // next frame still changed.
    PaintChanges();
    for (int frame{0}; frame < 5; ++frame) {
        host_->RunFrame();
        EXPECT_TRUE(host_->core().FrameDamage(services().renderer().textInk()).IsEmpty()) << "frame " << frame;
        host_->core().MarkFramePainted();
    }
    // A frame not marked painted keeps its damage until it is.
    animator_->block->anchoredPosition = engine::Vector2{10.0F, 10.0F};
    host_->RunFrame();
    // The second frame changes nothing by itself, so damage found after it must have been carried
    // over from the first, unpainted one.
    host_->RunFrame();
    EXPECT_FALSE(host_->core().FrameDamage(services().renderer().textInk()).IsEmpty());
    // An invalidated target is painted whole.
    host_->core().InvalidatePaintedFrame();
    EXPECT_TRUE(host_->core().FrameDamage(services().renderer().textInk()).IsFull());
}

TEST_F(HostFramePaintTest, TheDialogOpeningAndClosingRepaintsTheWholeFrame) {
    askAtFrame_ = 3;
    Start();
    animator_->moving = false;
    animator_->counter = nullptr;
    PaintChanges();
    // PaintChanges has already painted a frame without the dialog, so it opens over finished
    // pixels. Start ran one frame, and up to four more are enough to reach the third; the bound
    // ends the loop if the dialog never opens.
    for (int frame{0}; frame < 4 && !host_->core().permissions().OpenDialog(); ++frame) {
        host_->RunFrame();
        PaintChanges();
    }
    ASSERT_TRUE(host_->core().permissions().OpenDialog());
    EXPECT_EQ(FirstDifference(kept_, Whole()), "") << "the dialog is painted over the frame";
    host_->RunFrame();
    EXPECT_FLOAT_EQ(PaintChanges(), 0.0F) << "a dialog left open changes nothing";
    host_->core().permissions().Answer(true);
    // The answer takes effect in the picture with the next composed frame, so a frame must run
    // before the repaint is measured.
    host_->RunFrame();
    EXPECT_FLOAT_EQ(PaintChanges(), 1.0F);
    EXPECT_FALSE(host_->core().permissions().OpenDialog());
    EXPECT_EQ(FirstDifference(kept_, Whole()), "") << "the dialog's place is repainted";
}

TEST(DamagedTargetRects, ScaleIntoTheTargetRoundedOutwards) {
    engine::DamageRegion damage;
    damage.Reset(1920, 1200);
    damage.Add(engine::Rect{101.0F, 51.0F, 10.0F, 10.0F});
    std::array<QRect, engine::DamageRegion::MaxRects + 1> out{};
    const QRect target{0, 0, 1000, 700};
    // Expected rectangles are given by their first and last pixel, both included. At half size and
    // shifted by 20, the x range 101 to 111 becomes 70.5 to 75.5, which touches pixels 70 to 75.
    // At a third it becomes 33.67 to 37, so pixels 33 to 36: the end that falls on a pixel edge
    // adds no further column.
    static const struct {
        const char* name;
        CanvasPlacement placement;
        double ratio;
        QRect expected;
    } cases[]{
        {"identity", CanvasPlacement{}, 1.0, QRect{QPoint{101, 51}, QPoint{110, 60}}},
        {"half size, letterboxed", CanvasPlacement{0.5F, 20.0F, 0.0F}, 1.0, QRect{QPoint{70, 25}, QPoint{75, 30}}},
        {"high density", CanvasPlacement{}, 2.0, QRect{QPoint{50, 25}, QPoint{55, 30}}},
        {"third size", CanvasPlacement{1.0F / 3.0F, 0.0F, 0.0F}, 1.0, QRect{QPoint{33, 17}, QPoint{36, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(QtRenderServices::DamagedTargetRects(damage, c.placement, c.ratio, target, out), 1U);
        EXPECT_EQ(out[0], c.expected);
    }
    engine::DamageRegion full;
    full.Reset(1920, 1200);
    // At half size the canvas is 960 x 600 in a 1000 x 700 target. Full damage must yield the
    // target itself, not the scaled canvas, or the bars would keep old pixels.
    full.AddAll();
    ASSERT_EQ(QtRenderServices::DamagedTargetRects(full, CanvasPlacement{0.5F, 20.0F, 0.0F}, 1.0, target, out), 1U);
    EXPECT_EQ(out[0], target) << "a whole paint also fills the bars";
    engine::DamageRegion none;
    none.Reset(1920, 1200);
    EXPECT_EQ(QtRenderServices::DamagedTargetRects(none, CanvasPlacement{}, 1.0, target, out), 0U);
}

}  // namespace
}  // namespace platform

/*
 * Checks that painting only the damage over a kept picture gives the same pixels as painting the
 * whole frame afresh. ExpectNoStalePixel runs an action and a frame, lets PaintChanges bring kept_
 * up to date and compares it with what Reference paints from the same draw list. The tests drive
 * this with moving graph traces, a pressed button and a gallery left to itself.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <string>

#include "display/PartitionedMovingLineGraph.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/InputEvent.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/GalleryScene.h"
#include "scenes/LinkMonitorScene.h"
#include "tests/scenes/ShellHostFixture.h"

namespace {

using shelltest::ShellHostTest;

// The app's screens painted as a window paints them, only what changed over
// what it kept, and compared with a plain painter's picture of the whole frame
// after every change.
class ScreenRepaintTest : public ShellHostTest {
protected:
    platform::QtPainterRenderer &Renderer() { return platform::QtRenderServices::Of(host_->core()).renderer(); }
    // What a plain painter gives: the canvas cleared, then every command.
    QImage Reference() {
        platform::QtRenderServices &services{platform::QtRenderServices::Of(host_->core())};
        platform::QtPainterRenderer plain{services.layouts(), services.pictureCache()};
        plain.SetShortcuts(platform::PaintShortcuts{false, false, true, false});
        // Size and format are taken from kept_ because QImage's comparison fails when either
        // differs, whatever the pixels are.
        QImage image{kept_.size(), kept_.format()};
        image.fill(Qt::black);
        QPainter painter{&image};
        plain.Paint(painter, &image, engine::GuiSystem::Current().drawList(), platform::CanvasPlacement{});
        return image;
    }
    // The host's part of a frame: nothing when nothing changed, else the damage
    // over the kept picture.
    bool PaintChanges() {
        engine::GuiSystem &gui{engine::GuiSystem::Current()};
        if (!gui.DrawListChanged()) {
            return false;
        }
        QPainter painter{&kept_};
        Renderer().Paint(painter, &kept_, gui.drawList(), platform::CanvasPlacement{},
                         gui.DrawListDamage(Renderer().textInk()));
        painter.end();
        // Belongs after the paint: it records that kept_ now shows this draw list, so later damage
        // counts from here.
        gui.MarkDrawListPainted();
        return true;
    }
    void FeedTraces(int frame) {
        for (PartitionedMovingLineGraph *trace : engine::FindObjectsOfType<PartitionedMovingLineGraph>()) {
            // Depends on the frame number alone, so runs repeat exactly. It climbs from 0.5 at
            // frame 0 to about 0.75 at frame 9, so each of the ten frames brings a new value.
            trace->AddToQueue(0.5F + 0.3F * std::sin(static_cast<float>(frame) * 0.11F));
            trace->UpdateGraph();
        }
    }
    // Frames with `act` before each; every paint must leave the plain painter's
    // picture.
    void ExpectNoStalePixel(int frames, const std::function<void(int)> &act) {
        kept_ = QImage{1920, 1200, QImage::Format_ARGB32_Premultiplied};
        // A colour that stands out from the black Reference starts with: whatever the first paint
        // fails to cover stays magenta and breaks the comparison.
        kept_.fill(QColor{255, 0, 255});
        // kept_ is a new picture, so what the GUI holds as already painted is no longer true.
        // Without this the first paint could cover just the latest damage.
        engine::GuiSystem::Current().InvalidatePaintedDrawList();
        // This full paint is not counted, so the final check on painted needs a change that came
        // from the frames themselves.
        PaintChanges();
        int painted{0};
        for (int frame{0}; frame < frames; ++frame) {
            SCOPED_TRACE(frame);
            act(frame);
            host_->RunFrame();
            painted += PaintChanges() ? 1 : 0;
            // Stops at the first bad frame, because a stale pixel can stay in kept_ and make later
            // frames fail for the same cause.
            ASSERT_TRUE(kept_ == Reference());
        }
        EXPECT_GT(painted, 0) << "something changed";
    }

    QImage kept_;
};

TEST_F(ScreenRepaintTest, TheMonitorsMovingTracesLeaveNoStalePixel) {
    Open(platform::DeviceProfile::Tablet(), platform::PermissionMode::Grant, "en_US.UTF-8",
         LinkMonitorScene::DirectName);
    Advance(1.0);
    ExpectNoStalePixel(10, [this](int frame) { FeedTraces(frame); });
}

TEST_F(ScreenRepaintTest, TheStartScreensPressedButtonLeavesNoStalePixel) {
    Open();
    Advance(2.5);
    ExpectNoStalePixel(12, [](int frame) {
        engine::InputQueue &input{engine::GuiSystem::Current().inputQueue()};
        if (frame == 2) {
            input.Push(engine::InputEvent::PointerDown(engine::Vector2{960.0F, 790.0F}));
        } else if (frame == 6) {
            // The pointer moves off before the release, so the press is let go elsewhere. Frames 2
            // to 5 cover the held button, frames 6 to 11 its way back.
            input.Push(engine::InputEvent::PointerMove(engine::Vector2{300.0F, 300.0F}));
            input.Push(engine::InputEvent::PointerUp(engine::Vector2{300.0F, 300.0F}));
        }
    });
}

TEST_F(ScreenRepaintTest, TheGallerysAnimationLeavesNoStalePixel) {
    Open(platform::DeviceProfile::Tablet(), platform::PermissionMode::Grant, "en_US.UTF-8", GalleryScene::Name);
    // The action is empty: the gallery has to change by itself, or painted stays 0 and the test
    // fails.
    ExpectNoStalePixel(8, [](int) {});
}

}  // namespace

#pragma once

#include <QBackingStore>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <array>
#include <memory>
#include <span>

#include "platform/common/HostCore.h"
#include "platform/common/StdinLineReader.h"
#include "platform/qt/QtRenderServices.h"

namespace platform {

// The desktop window: shows the device's canvas scaled to fit (letterboxed,
// centred), runs the engine's frames paced to the app's target frame rate,
// turns mouse, wheel and keys into the engine's input, minimise and restore
// into pause and resume, window activation into focus, and closing into
// quit. With the driver on, standard input is read on a thread and each
// frame runs the lines that came in, and the driver can grab the window as
// the window system shows it ("window.screenshot"). The core must have been
// made with QtRenderServices::Make. Main thread only.
//
// The back buffer keeps the last frame: a frame paints only where the
// composed frame changed and hands only those rectangles to the window
// system, and a frame where nothing changed paints and presents nothing.
// The window is shown once the app has drawn something, so the first
// picture on screen is the app's, never an empty black frame.
class HostWindow final : public QWindow {
public:
    // The frame rate used while the app has set none.
    static constexpr int DefaultFrameRate{60};

    HostWindow(HostCore& core, bool automation);
    ~HostWindow() override;

    // Sizes the window to fit the screen and starts the frames; the window
    // shows with the first frame that draws anything.
    void Begin();
    // A frame with nothing drawn keeps the window hidden at most this long.
    static constexpr double MaxHiddenSeconds{1.0};
    // The window as the window system shows it (a grab of the screen).
    QImage GrabWindow();

    // The driver's command that saves GrabWindow as PNG.
    static constexpr const char* ScreenshotCommand{"window.screenshot"};
    // Answers when the window first showed a frame: "firstPresentMonotonicSeconds", the system's monotonic
    // clock (CLOCK_MONOTONIC) at the end of that present, or null before it; a launcher that reads the same
    // clock before starting the program gets the time from start to the first picture.
    static constexpr const char* TimingCommand{"window.timing"};

protected:
    bool event(QEvent* e) override;
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void Tick();
    void ScheduleNextFrame();
    // Paints what changed since the last paint and presents it.
    void PaintChanges();
    // The next paint is whole (a new, resized or exposed back buffer).
    void PaintWholeNext();
    // Copies the rectangles of the window's picture into the back buffer.
    void CopyToBackBuffer(QImage& backBuffer, std::span<const QRect> rects) const;
    void ShowWhenDrawn();
    engine::Vector2 ToDevice(const QPointF& windowPoint) const;
    CanvasPlacement Placement() const;
    void RegisterCommands();

    HostCore& core_;
    QtRenderServices& render_;
    bool automation_;
    std::unique_ptr<QBackingStore> backingStore_;
    QTimer timer_;
    double nextFrameAt_{0.0};
    double begunAt_{0.0};
    bool framesBegun_{false};
    bool frameRun_{false};
    // Seconds of the monotonic clock when the first frame was presented; negative before.
    double firstPresentMonotonic_{-1.0};
    std::array<QRect, engine::DamageRegion::MaxRects + 1> presentRects_{};
    // The rectangles presented, kept so that setting them reuses the region's storage.
    QRegion presentRegion_;
    // The window's picture, painted with a painter kept open on it; the changed rectangles are copied into the
    // back buffer. The back buffer must have no open painter when its paint ends.
    QImage canvas_;
    std::unique_ptr<StdinLineReader> reader_;
    // Window systems without a window manager never activate a window; the
    // app keeps its focus until the window has been active once and lost it.
    bool wasActive_{false};
};

}  // namespace platform

#include "platform/qt/HostWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/automation/CommandStep.h"
#include "engine/core/Application.h"
#include "platform/qt/QtKeyMap.h"

namespace platform {

HostWindow::HostWindow(HostCore& core, bool automation)
    : core_{core}, render_{QtRenderServices::Of(core)}, automation_{automation} {
    setSurfaceType(QSurface::RasterSurface);
    setTitle(QStringLiteral("Kelvara"));
    backingStore_ = std::make_unique<QBackingStore>(this);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    QObject::connect(this, &QWindow::windowStateChanged, this,
                     [this](Qt::WindowState state) { core_.lifecycle().SetPaused(state == Qt::WindowMinimized); });
    QObject::connect(this, &QWindow::activeChanged, this, [this] {
        if (isActive()) {
            wasActive_ = true;
        }
        if (wasActive_) {
            core_.lifecycle().SetWindowFocused(isActive());
        }
    });
    if (automation_) {
        reader_ = std::make_unique<StdinLineReader>();
        reader_->Start();
    }
    RegisterCommands();
}

HostWindow::~HostWindow() {
    render_.EndKeptPainter();
    // The command captures this window; a core that outlives it answers that the window is gone.
    core_.driver().RegisterCommand(ScreenshotCommand, [](const nlohmann::json&) {
        return engine::CommandStep::Error(std::string{ScreenshotCommand} + ": the window is closed");
    });
    core_.driver().RegisterCommand(TimingCommand, [](const nlohmann::json&) {
        return engine::CommandStep::Error(std::string{TimingCommand} + ": the window is closed");
    });
}

void HostWindow::RegisterCommands() {
    core_.driver().RegisterCommand(TimingCommand, [this](const nlohmann::json&) {
        nlohmann::json answer{{"firstPresentMonotonicSeconds", nullptr}};
        if (firstPresentMonotonic_ >= 0.0) {
            answer["firstPresentMonotonicSeconds"] = firstPresentMonotonic_;
        }
        return engine::CommandStep::Answer(std::move(answer));
    });
    core_.driver().RegisterCommand(ScreenshotCommand, [this](const nlohmann::json& c) {
        const auto file = c.find("file");
        if (file == c.end() || !file->is_string() || file->get<std::string>().empty()) {
            return engine::CommandStep::Error(std::string{ScreenshotCommand} + " needs \"file\"");
        }
        const QImage image{GrabWindow()};
        if (image.isNull() || !image.save(QString::fromStdString(file->get<std::string>()), "PNG")) {
            return engine::CommandStep::Error("cannot grab the window into " + file->get<std::string>());
        }
        return engine::CommandStep::Answer(
            nlohmann::json{{"file", file->get<std::string>()}, {"width", image.width()}, {"height", image.height()}});
    });
}

void HostWindow::Begin() {
    const int w{core_.options().device.widthPixels};
    const int h{core_.options().device.heightPixels};
    float scale{1.0F};
    if (const QScreen* s = screen()) {
        const QRect available{s->availableGeometry()};
        scale = std::min({1.0F, 0.9F * static_cast<float>(available.width()) / static_cast<float>(w),
                          0.9F * static_cast<float>(available.height()) / static_cast<float>(h)});
    }
    resize(static_cast<int>(std::lround(static_cast<float>(w) * scale)),
           static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    nextFrameAt_ = core_.engine().clock().Now();
    begunAt_ = nextFrameAt_;
    framesBegun_ = true;
    QTimer::singleShot(0, this, [this] { Tick(); });
}

void HostWindow::ShowWhenDrawn() {
    if (!framesBegun_ || isVisible()) {
        return;
    }
    // The first scenes may draw nothing for a frame or two; a window shown then would flash black.
    if (core_.ComposedFrame().empty() && core_.engine().clock().Now() - begunAt_ < MaxHiddenSeconds) {
        return;
    }
    show();
}

QImage HostWindow::GrabWindow() {
    // Paint what the last command changed and wait for the window system, so
    // the grab shows the frame the last command left, not an older one still
    // on its way to the screen.
    PaintChanges();
    QGuiApplication::sync();
    if (QScreen* s = screen()) {
        return s->grabWindow(winId()).toImage();
    }
    return QImage{};
}

void HostWindow::Tick() {
    if (reader_) {
        while (const auto line = reader_->TakeLine()) {
            core_.driver().Submit(*line);
        }
        if (reader_->AtEnd() && !core_.driver().Busy() && !core_.driver().HasQueuedLines()) {
            core_.lifecycle().Quit();
        }
    }
    // The timer ticks a little more often than frames are due; a tick more than half a tick before the next
    // frame leaves it to the next tick, so frames come at the target rate on average.
    const double halfTick{timer_.isActive() ? static_cast<double>(timer_.interval()) / 2000.0 : 0.0};
    if (core_.engine().clock().Now() + halfTick < nextFrameAt_ && !core_.QuitRequested()) {
        return;
    }
    // A minimised app is paused: its frames stop, the driver's waits too.
    if (!core_.lifecycle().IsPaused()) {
        core_.RunFrame();
        frameRun_ = true;
        ShowWhenDrawn();
        PaintChanges();
    }
    if (core_.QuitRequested()) {
        close();
        QCoreApplication::quit();
        return;
    }
    ScheduleNextFrame();
}

void HostWindow::ScheduleNextFrame() {
    const int rate{engine::Application::targetFrameRate()};
    const double step{1.0 / static_cast<double>(rate > 0 ? rate : DefaultFrameRate)};
    const double now{core_.engine().clock().Now()};
    nextFrameAt_ += step;
    // After a stall (a long frame, a debugger) pace from now instead of
    // running the missed frames back to back.
    if (nextFrameAt_ < now - 4.0 * step) {
        nextFrameAt_ = now;
    }
    // One repeating timer of whole milliseconds just under a frame: Qt registers a timer anew (and allocates)
    // each time one is started, so it is started again only when the target rate changes.
    const int tickMs{std::max(1, static_cast<int>(std::floor(step * 1000.0)))};
    if (!timer_.isActive() || timer_.interval() != tickMs) {
        timer_.start(tickMs);
    }
}

CanvasPlacement HostWindow::Placement() const {
    const qreal ratio{devicePixelRatio()};
    return CanvasPlacement::Fit(core_.screen().Width(), core_.screen().Height(),
                                static_cast<int>(std::lround(width() * ratio)),
                                static_cast<int>(std::lround(height() * ratio)));
}

engine::Vector2 HostWindow::ToDevice(const QPointF& windowPoint) const {
    const qreal ratio{devicePixelRatio()};
    return Placement().Unmap(
        engine::Vector2{static_cast<float>(windowPoint.x() * ratio), static_cast<float>(windowPoint.y() * ratio)});
}

void HostWindow::PaintWholeNext() { core_.InvalidatePaintedFrame(); }

void HostWindow::CopyToBackBuffer(QImage& backBuffer, std::span<const QRect> rects) const {
    // Both images hold 32-bit pixels, and every pixel of the picture is opaque, so a pixel reads the same in
    // the back buffer's format (with or without alpha).
    const auto stride{static_cast<std::ptrdiff_t>(backBuffer.bytesPerLine())};
    const auto canvasStride{static_cast<std::ptrdiff_t>(canvas_.bytesPerLine())};
    uchar* to{backBuffer.bits()};
    const uchar* from{canvas_.constBits()};
    for (const QRect& rect : rects) {
        const QRect r{rect & backBuffer.rect()};
        if (r.isEmpty()) {
            continue;
        }
        const auto rowBytes{static_cast<std::size_t>(r.width()) * 4U};
        for (int y{r.top()}; y <= r.bottom(); ++y) {
            std::memcpy(to + y * stride + r.left() * 4, from + y * canvasStride + r.left() * 4, rowBytes);
        }
    }
}

void HostWindow::PaintChanges() {
    // Before the first frame there is nothing of the app's to show.
    if (!isExposed() || !frameRun_) {
        return;
    }
    QtPainterRenderer& renderer{render_.renderer()};
    const engine::DamageRegion& damage{core_.FrameDamage(renderer.textInk())};
    if (damage.IsEmpty()) {
        return;
    }
    const engine::DrawList& frame{core_.ComposedFrame()};
    const qreal ratio{devicePixelRatio()};
    const CanvasPlacement placement{Placement()};
    const QRect windowArea{0, 0, width(), height()};
    const std::size_t count{
        QtRenderServices::DamagedTargetRects(damage, placement, ratio, windowArea, std::span<QRect>{presentRects_})};
    if (count == 0) {
        core_.MarkFramePainted();
        return;
    }
    presentRegion_.setRects(presentRects_.data(), static_cast<int>(count));
    backingStore_->beginPaint(presentRegion_);
    QPaintDevice* device{backingStore_->paintDevice()};
    auto* image = dynamic_cast<QImage*>(device);
    // Paint in the back buffer's own pixels, so the rasterisers and QPainter
    // agree on a high-density screen too.
    const qreal imageRatio{image != nullptr ? image->devicePixelRatio() : 1.0};
    if (image != nullptr) {
        image->setDevicePixelRatio(1.0);
    }
    const QRect target{QPoint{0, 0}, image != nullptr ? image->size() : windowArea.size()};
    if (image != nullptr && imageRatio == 1.0 && image->depth() == 32) {
        if (canvas_.size() != image->size()) {
            // A new picture (the first paint, or after a resize) holds nothing yet, so it is painted whole.
            render_.EndKeptPainter();
            canvas_ = QImage{image->size(), QImage::Format_ARGB32_Premultiplied};
            if (!damage.IsFull()) {
                backingStore_->endPaint();
                PaintWholeNext();
                PaintChanges();
                return;
            }
        }
        // The picture stays the same image until the window is resized, so its painter is kept open.
        render_.PaintDamage(render_.KeptPainter(canvas_), &canvas_, frame, placement, damage, target);
        CopyToBackBuffer(*image, std::span<const QRect>{presentRects_.data(), count});
    } else {
        QPainter painter{device};
        render_.PaintDamage(painter, image, frame, placement, damage, target);
    }
    if (image != nullptr) {
        image->setDevicePixelRatio(imageRatio);
    }
    backingStore_->endPaint();
    backingStore_->flush(presentRegion_);
    core_.MarkFramePainted();
    if (firstPresentMonotonic_ < 0.0) {
        // The one reading of the system's clock here: a figure for whoever launched the program.
        firstPresentMonotonic_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

bool HostWindow::event(QEvent* e) {
    if (e->type() == QEvent::Close) {
        core_.lifecycle().Quit();
    }
    return QWindow::event(e);
}

void HostWindow::exposeEvent(QExposeEvent*) {
    // The window system may have lost any part of the window; the back
    // buffer is painted and presented whole.
    PaintWholeNext();
    PaintChanges();
}

void HostWindow::resizeEvent(QResizeEvent*) {
    render_.EndKeptPainter();
    backingStore_->resize(size());
    PaintWholeNext();
    PaintChanges();
}

void HostWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        core_.HandleInput(engine::InputEvent::PointerDown(ToDevice(e->position())));
    }
}

void HostWindow::mouseMoveEvent(QMouseEvent* e) {
    core_.HandleInput(engine::InputEvent::PointerMove(ToDevice(e->position())));
}

void HostWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        core_.HandleInput(engine::InputEvent::PointerUp(ToDevice(e->position())));
    }
}

void HostWindow::wheelEvent(QWheelEvent* e) {
    const QPoint angle{e->angleDelta()};
    core_.HandleInput(engine::InputEvent::Scroll(
        ToDevice(e->position()),
        engine::Vector2{static_cast<float>(angle.x()) / 120.0F, static_cast<float>(angle.y()) / 120.0F}));
}

void HostWindow::keyPressEvent(QKeyEvent* e) {
    const engine::KeyCode key{KeyCodeFromQt(e->key())};
    if (key != engine::KeyCode::None && !e->isAutoRepeat()) {
        core_.HandleInput(engine::InputEvent::KeyDown(key));
    }
    const QString text{e->text()};
    if (!text.isEmpty() && text.at(0).isPrint()) {
        core_.HandleInput(engine::InputEvent::Text(text.toStdString()));
    }
}

void HostWindow::keyReleaseEvent(QKeyEvent* e) {
    const engine::KeyCode key{KeyCodeFromQt(e->key())};
    if (key != engine::KeyCode::None && !e->isAutoRepeat()) {
        core_.HandleInput(engine::InputEvent::KeyUp(key));
    }
}

}  // namespace platform

/*
 * Plays the first video input Qt reports and keeps its newest picture as tightly packed 32-bit
 * pixels. The constructor wires camera, session and sink together; once Play has run, each frame
 * the sink announces passes through the event loop to Take, which checks, converts and copies it
 * into frame_. The playing_ flag gates both Take and the warning about a camera going inactive.
 */
#include "platform/qt/QtCamera.h"

#include <QCameraDevice>
#include <QImage>
#include <QMediaDevices>
#include <QVideoFrame>
#include <cstring>

#include "engine/core/Log.h"

namespace platform {

std::shared_ptr<Camera> QtCamera::OpenFirst() {
    const QList<QCameraDevice> devices{QMediaDevices::videoInputs()};
    if (devices.isEmpty()) {
        return nullptr;
    }
    return std::shared_ptr<Camera>{new QtCamera{devices.front()}};
}

QtCamera::QtCamera(const QCameraDevice& device) : name_{device.description().toStdString()}, camera_{device} {
    session_.setCamera(&camera_);
    session_.setVideoSink(&sink_);
    // Queued to the main thread's context, whichever thread the sink delivers on.
    QObject::connect(
        &sink_, &QVideoSink::videoFrameChanged, &context_, [this](const QVideoFrame& video) { Take(video); },
        Qt::QueuedConnection);
    QObject::connect(&camera_, &QCamera::errorOccurred, &context_, [this](QCamera::Error, const QString& text) {
        engine::Log::Warning("Camera " + name_ + ": " + text.toStdString());
    });
    QObject::connect(&camera_, &QCamera::activeChanged, &context_, [this](bool active) {
        if (!active && playing_) {
            engine::Log::Warning("Camera " + name_ + " stopped");
        }
    });
}

QtCamera::~QtCamera() {
    QObject::disconnect(&sink_, nullptr, &context_, nullptr);
    camera_.stop();
}

void QtCamera::Play() {
    playing_ = true;
    camera_.start();
}

void QtCamera::Stop() {
    // Cleared before the camera stops, so that the activeChanged handler does not log a requested
    // stop as a warning.
    playing_ = false;
    camera_.stop();
}

void QtCamera::Take(const QVideoFrame& video) {
    // A frame queued before Stop can still arrive after it; dropping it here leaves the last
    // picture unchanged.
    if (!playing_ || !video.isValid()) {
        return;
    }
    const QImage image{video.toImage().convertToFormat(QImage::Format_ARGB32)};
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return;
    }
    if (image.width() > kMaxSide || image.height() > kMaxSide) {
        engine::Log::Warning("Camera " + name_ + ": a picture of " + std::to_string(image.width()) + " x " +
                             std::to_string(image.height()) + " pixels is more than the camera keeps");
        return;
    }
    frame_.width = image.width();
    frame_.height = image.height();
    frame_.pixels.resize(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y{0}; y < image.height(); ++y) {
        // Copied by rows because a QImage line may be padded while frame_ is not: at width 640,
        // row 2 starts at element 1280 and takes 2560 bytes.
        std::memcpy(&frame_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width())],
                    image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4U);
    }
    frame_.serial = ++serial_;
    rotation_ = static_cast<int>(video.rotationAngle());
    mirrored_ = video.mirrored();
}

}  // namespace platform

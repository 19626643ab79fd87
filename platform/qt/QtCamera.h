#pragma once

#include <QCamera>
#include <QMediaCaptureSession>
#include <QObject>
#include <QVideoSink>
#include <memory>
#include <string>

#include "platform/common/Camera.h"

namespace platform {

// The machine's first camera through Qt Multimedia. Its pictures arrive from the capture session's video sink;
// each is converted to 32-bit colour on the main thread (a picture delivered on another thread is handed over
// through the main thread's event loop) and kept with its rotation and mirroring. A camera that stops or fails
// logs the reason and keeps its last picture. Needs a QGuiApplication. Main thread only.
class QtCamera final : public Camera {
public:
    // The machine's first camera, or nothing when it has none (a CameraService::RealCameraFactory).
    static std::shared_ptr<Camera> OpenFirst();

    ~QtCamera() override;

    std::string Name() const override { return name_; }
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override { return playing_; }
    const CameraFrame& Frame() override { return frame_; }
    int videoRotationAngle() const override { return rotation_; }
    bool videoVerticallyMirrored() const override { return mirrored_; }

private:
    explicit QtCamera(const class QCameraDevice& device);
    void Take(const class QVideoFrame& video);

    std::string name_;
    QCamera camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    QObject context_;
    bool playing_{false};
    CameraFrame frame_;
    std::uint64_t serial_{0};
    int rotation_{0};
    bool mirrored_{false};
};

}  // namespace platform

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One picture of a camera: 32-bit colour pixels, 0xAARRGGBB, row after row from the top-left, width * height of
// them. A camera that has delivered nothing yet has a picture of 0 x 0.
struct CameraFrame {
    int width{0};
    int height{0};
    std::vector<std::uint32_t> pixels;
    // Counts the pictures delivered, so a reader tells a new one from the one it saw.
    std::uint64_t serial{0};
};

// A camera of the device, as the screens see it: started and stopped by its user, it keeps its latest picture
// with the angle the picture must be turned by (clockwise, in degrees) to stand upright, and whether it is
// mirrored top to bottom. The GUI shows it as the live picture kLivePictureName. Main thread only: a camera that
// receives pictures on another thread hands them over itself.
class Camera {
public:
    // The live picture a RawImage names to show the camera's picture.
    static constexpr const char* kLivePictureName{"live:camera"};
    // The largest picture a camera keeps (either side, in pixels); a larger one is refused with a log line.
    static constexpr int kMaxSide{4096};

    virtual ~Camera() = default;

    // What the camera is, for the log ("pictures from qr.png", the device's own name).
    virtual std::string Name() const = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // The latest picture; keeps its last one while stopped.
    virtual const CameraFrame& Frame() = 0;
    virtual int videoRotationAngle() const { return 0; }
    virtual bool videoVerticallyMirrored() const { return false; }

    int width() { return Frame().width; }
    int height() { return Frame().height; }
};

}  // namespace platform

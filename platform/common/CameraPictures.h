#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/Camera.h"
#include "runtime/Result.h"

namespace platform {

// A camera that films pictures: one PNG file, or every PNG file of a folder in the order of their names, one
// after another for a second each of the engine's unscaled time while it plays. What it is shown can change while
// it runs (the driver's camera.show). A file that is missing or not a PNG, or a picture larger than
// Camera::kMaxSide, is logged and leaves the picture shown before in place. Main thread only.
class CameraPictures final : public Camera {
public:
    static constexpr double kSecondsPerPicture{1.0};

    explicit CameraPictures(std::filesystem::path source);

    // Shows a file or a folder from now on; the reason when none of it can be shown.
    runtime::Result<void> Show(const std::filesystem::path& source);

    std::string Name() const override;
    void Play() override;
    void Stop() override { playing_ = false; }
    bool IsPlaying() const override { return playing_; }
    const CameraFrame& Frame() override;

private:
    // Shows picture `index` of the source, reading it; false (and a log line) when it cannot be read.
    bool Load(std::size_t index);

    std::filesystem::path source_;
    std::vector<std::filesystem::path> files_;
    std::size_t current_{0};
    bool loaded_{false};
    double startSeconds_{0.0};
    bool playing_{false};
    CameraFrame frame_;
    std::uint64_t serial_{0};
};

}  // namespace platform

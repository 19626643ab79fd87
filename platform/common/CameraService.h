#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/common/Camera.h"

namespace platform {

// Which camera the host gives the app (--camera): by default the machine's own when it has one, else none.
enum class CameraChoice { Default, Real, Pictures, None };

// The camera the running host gives the app: the machine's camera, the picture camera, or none. The host makes it
// from its options and installs it before the first scene; tests install their own. Main thread only.
class CameraService {
public:
    // Opens the machine's first camera, or gives nothing when it has none (the desktop host's Qt camera).
    using RealCameraFactory = std::function<std::shared_ptr<Camera>()>;

    // The camera of a choice: pictures from `pictures` (a PNG file or a folder of them), the machine's camera
    // through `real`, or nothing (none chosen, no factory or no camera on the machine).
    static std::shared_ptr<Camera> Make(CameraChoice choice, const std::filesystem::path& pictures,
                                        const RealCameraFactory& real);

    // The installed camera, or nullptr when the app has none.
    static const std::shared_ptr<Camera>& Current();
    static void Install(std::shared_ptr<Camera> camera);
};

// Installs a camera for its lifetime and puts the previous one back.
class ScopedCamera {
public:
    explicit ScopedCamera(std::shared_ptr<Camera> camera);
    ~ScopedCamera();
    ScopedCamera(const ScopedCamera&) = delete;
    ScopedCamera& operator=(const ScopedCamera&) = delete;

private:
    std::shared_ptr<Camera> previous_;
};

}  // namespace platform

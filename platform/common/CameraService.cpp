/*
 * Picks the camera for a host's choice and keeps the installed one in a single slot shared by the
 * whole process. Make only creates; Install fills the slot and Current reads it. ScopedCamera
 * objects must end in reverse order of creation, or an older camera comes back.
 */
#include "platform/common/CameraService.h"

#include <utility>

#include "engine/core/Log.h"
#include "platform/common/CameraPictures.h"

namespace platform {

namespace {

std::shared_ptr<Camera>& Installed() {
    static std::shared_ptr<Camera> camera;
    return camera;
}

}  // namespace

std::shared_ptr<Camera> CameraService::Make(CameraChoice choice, const std::filesystem::path& pictures,
                                            const RealCameraFactory& real) {
    if (choice == CameraChoice::None) {
        return nullptr;
    }
    if (choice == CameraChoice::Pictures) {
        return std::make_shared<CameraPictures>(pictures);
    }
    std::shared_ptr<Camera> camera{real ? real() : nullptr};
    // Only an explicit request for the real camera warns; the default goes without quietly.
    if (!camera && choice == CameraChoice::Real) {
        engine::Log::Warning("Camera: this machine has no camera");
    }
    return camera;
}

const std::shared_ptr<Camera>& CameraService::Current() { return Installed(); }

void CameraService::Install(std::shared_ptr<Camera> camera) { Installed() = std::move(camera); }

ScopedCamera::ScopedCamera(std::shared_ptr<Camera> camera) : previous_{CameraService::Current()} {
    CameraService::Install(std::move(camera));
}

ScopedCamera::~ScopedCamera() { CameraService::Install(std::move(previous_)); }

}  // namespace platform

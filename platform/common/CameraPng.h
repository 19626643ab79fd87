#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/common/Camera.h"
#include "runtime/Result.h"

namespace platform {

// Reads PNG pictures for the picture camera, without a picture library: every colour type at every bit depth
// the format allows, not interlaced, with its own inflate. Pictures wider or taller than Camera::kMaxSide, files
// over kMaxFileBytes, damaged data and interlaced pictures are refused with the reason. Any thread.
class CameraPng {
public:
    static constexpr std::size_t kMaxFileBytes{64u << 20};

    static runtime::Result<CameraFrame> Decode(std::span<const std::uint8_t> bytes);
    static runtime::Result<CameraFrame> Read(const std::filesystem::path& file);
};

}  // namespace platform

/*
 * Serves hosts that paint nothing: it hands out a text measurer and a picture catalog, and refuses
 * to save frames.
 */
#include "platform/common/FallbackGraphics.h"

namespace platform {

FallbackGraphics::FallbackGraphics(const std::filesystem::path& assetsRoot)
    : measurer_{std::make_shared<engine::FallbackTextMeasurer>()},
      pictures_{std::make_shared<engine::FilePictureCatalog>(assetsRoot)} {}

runtime::Result<void> FallbackGraphics::SaveFrame(const engine::DrawList&, const std::filesystem::path&) {
    return runtime::Error{NoPainterError};
}

}  // namespace platform

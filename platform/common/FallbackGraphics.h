#pragma once

#include <filesystem>
#include <memory>

#include "engine/render/FallbackTextMeasurer.h"
#include "engine/render/FilePictureCatalog.h"
#include "platform/common/HostGraphics.h"

namespace platform {

// The drawing side of a host without a font engine or a painter: text measured with the fixed advances of
// FallbackTextMeasurer, picture sizes read from the files' headers, and no screenshots (saving a frame fails
// with a reason). It makes a run that paints nothing, such as a unit test of the host core, independent of the
// desktop's fonts. Main thread only.
class FallbackGraphics final : public HostGraphics {
public:
    static constexpr const char* NoPainterError{"this host has no painter, so it takes no screenshots"};

    explicit FallbackGraphics(const std::filesystem::path& assetsRoot);

    std::shared_ptr<engine::TextMeasurer> measurer() override { return measurer_; }
    std::shared_ptr<engine::PictureCatalog> pictures() override { return pictures_; }
    runtime::Result<void> SaveFrame(const engine::DrawList& frame, const std::filesystem::path& file) override;

private:
    std::shared_ptr<engine::FallbackTextMeasurer> measurer_;
    std::shared_ptr<engine::FilePictureCatalog> pictures_;
};

}  // namespace platform

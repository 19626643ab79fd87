#pragma once

#include <filesystem>
#include <memory>

#include "platform/qt/FontBook.h"
#include "platform/qt/PictureCache.h"
#include "platform/qt/QtPainterRenderer.h"
#include "platform/qt/QtTextMeasurer.h"
#include "platform/qt/TextLayoutCache.h"

namespace platform {

// The drawing services both hosts share: fonts, text layouts, pictures, the
// text measurer and picture catalog the GUI asks, and the renderer. Needs a
// QGuiApplication. Main thread only.
class QtRenderServices {
public:
    explicit QtRenderServices(const std::filesystem::path& assetsRoot);

    FontBook& fonts() { return fonts_; }
    TextLayoutCache& layouts() { return layouts_; }
    const std::shared_ptr<PictureCache>& pictures() { return pictures_; }
    const std::shared_ptr<QtTextMeasurer>& measurer() { return measurer_; }
    QtPainterRenderer& renderer() { return renderer_; }

private:
    FontBook fonts_;
    TextLayoutCache layouts_{fonts_};
    std::shared_ptr<PictureCache> pictures_;
    std::shared_ptr<QtTextMeasurer> measurer_;
    QtPainterRenderer renderer_;
};

}  // namespace platform

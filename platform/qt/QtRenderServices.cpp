#include "platform/qt/QtRenderServices.h"

namespace platform {

QtRenderServices::QtRenderServices(const std::filesystem::path& assetsRoot)
    : pictures_{std::make_shared<PictureCache>(assetsRoot)},
      measurer_{std::make_shared<QtTextMeasurer>(layouts_)},
      renderer_{layouts_, *pictures_} {}

}  // namespace platform

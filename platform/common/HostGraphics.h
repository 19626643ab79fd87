#pragma once

#include <filesystem>
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/PictureCatalog.h"
#include "engine/render/TextMeasurer.h"
#include "runtime/Result.h"

namespace platform {

// The drawing side of a host, as the host core sees it: the text measurer and the picture catalog the GUI lays
// out with, and a painter that turns a composed frame into a picture file. A window paints its frames itself,
// through its own renderer; the core only ever asks for files (the driver's and the command line's screenshots).
// Made by the host for the engine's assets folder; main thread only.
class HostGraphics {
public:
    virtual ~HostGraphics() = default;

    virtual std::shared_ptr<engine::TextMeasurer> measurer() = 0;
    virtual std::shared_ptr<engine::PictureCatalog> pictures() = 0;
    // Paints `frame` at its own size and saves it as a PNG file at `file`, written aside and renamed into place,
    // so that a reader never sees half a picture.
    virtual runtime::Result<void> SaveFrame(const engine::DrawList& frame, const std::filesystem::path& file) = 0;
};

}  // namespace platform

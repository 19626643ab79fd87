#pragma once

#include <optional>
#include <string_view>

#include "engine/render/Vector2.h"

namespace engine {

// Tells the GUI whether a picture exists and its natural size in pixels (an
// image's preferred size, preserving its aspect). Paths are relative to the
// assets folder, e.g. "pictures/battery.svg". The host implements it with its
// picture loader; FilePictureCatalog reads the files' headers. Main thread;
// elements ask once per picture change and cache the answer.
class PictureCatalog {
public:
    virtual ~PictureCatalog() = default;
    // The picture's size, or nothing when it is missing or unreadable.
    virtual std::optional<Vector2> PictureSize(std::string_view assetPath) = 0;
};

}  // namespace engine

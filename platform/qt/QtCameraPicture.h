#pragma once

#include <QImage>
#include <cstdint>
#include <string_view>

#include "engine/render/Rect.h"

namespace platform {

// The live picture of the installed camera, or of a video player, as the QPainter renderer draws it: the latest picture
// as a QImage, cut to a draw command's uvRect (fractions of the picture from its top-left; a negative width or height
// mirrors it). The image is made again only when the camera delivers a new picture or the part changes, so a
// steady preview costs one conversion per camera picture. Main thread only.
class QtCameraPicture {
public:
    // The image of live picture `name` for `uvRect`, or null when no camera shows that picture or it has none yet.
    const QImage* Get(std::string_view name, const engine::Rect& uvRect);

private:
    QImage image_;
    std::uint64_t serial_{0};
    engine::Rect uvRect_{};
    const void* camera_{nullptr};
};

}  // namespace platform

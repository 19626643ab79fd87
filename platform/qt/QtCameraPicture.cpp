/*
 * Turns the latest frame of the camera or a named video player into a premultiplied QImage cut to
 * the requested part. One result is cached, keyed by source, serial and rectangle, so alternating
 * between two parts rebuilds it on each call. The returned pointer refers to that cache, whose
 * contents a later Get may replace.
 */
#include "platform/qt/QtCameraPicture.h"

#include <algorithm>
#include <cmath>

#include "platform/common/Camera.h"
#include "platform/common/CameraService.h"
#include "platform/common/VideoPlayer.h"

namespace platform {

const QImage* QtCameraPicture::Get(std::string_view name, const engine::Rect& uvRect) {
    // The camera's picture, or a video player's: both hand over their latest picture the same way.
    const void* source{nullptr};
    const CameraFrame* latest{nullptr};
    if (Camera * camera{CameraService::Current().get()}; camera != nullptr && name == Camera::kLivePictureName) {
        source = camera;
        latest = &camera->Frame();
    } else if (VideoPlayer * video{VideoPlayer::Find(name)}; video != nullptr) {
        source = video;
        latest = &video->Frame();
    } else {
        return nullptr;
    }
    const CameraFrame& frame{*latest};
    // The QImage built below reads width times height pixels without checking, so a buffer of
    // another size must be turned away here.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height)) {
        return nullptr;
    }
    // The source is compared too, since a camera and a video may carry equal serials.
    const bool same{source == camera_ && frame.serial == serial_ && uvRect.x == uvRect_.x && uvRect.y == uvRect_.y &&
                    uvRect.width == uvRect_.width && uvRect.height == uvRect_.height};
    if (same && !image_.isNull()) {
        return &image_;
    }
    // The part in pixels, whichever way it runs; a negative size mirrors that axis.
    const auto span = [](float start, float size, int pixels) {
        // Sorting the ends handles negative sizes: start 0.75 and size -0.5 over 640 pixels give
        // 0.25 and 0.75, so pixels 160 up to 480.
        const float a{std::clamp(std::min(start, start + size), 0.0F, 1.0F)};
        const float b{std::clamp(std::max(start, start + size), 0.0F, 1.0F)};
        const int first{static_cast<int>(std::floor(a * static_cast<float>(pixels)))};
        const int last{static_cast<int>(std::ceil(b * static_cast<float>(pixels)))};
        return std::pair<int, int>{first, std::max(first + 1, std::min(last, pixels))};
    };
    const auto [left, right] = span(uvRect.x, uvRect.width, frame.width);
    const auto [top, bottom] = span(uvRect.y, uvRect.height, frame.height);
    // Borrows the frame's memory; the copy below gives image_ pixels of its own, which outlast the
    // next frame.
    const QImage whole{reinterpret_cast<const uchar*>(frame.pixels.data()), frame.width, frame.height, frame.width * 4,
                       QImage::Format_ARGB32};
    image_ = whole.copy(left, top, right - left, bottom - top)
                 .mirrored(uvRect.width < 0.0F, uvRect.height < 0.0F)
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    camera_ = source;
    serial_ = frame.serial;
    uvRect_ = uvRect;
    return &image_;
}

}  // namespace platform

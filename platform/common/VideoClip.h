#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/common/Camera.h"
#include "runtime/Result.h"

namespace platform {

// One open video clip, decoded on demand: asked for the picture at a time, it decodes forward from the picture it
// holds, or seeks back to the key frame before that time when the time lies behind it or far ahead, and converts
// only the picture that is shown at that time into 0xAARRGGBB pixels. Sound streams are never decoded. The clip's
// length comes from its container. Owned by one video player; not thread-safe.
class VideoClip {
public:
    // The largest file a clip may be and the largest picture it may have (either side, in pixels).
    static constexpr std::uintmax_t kMaxFileBytes{256u << 20};
    static constexpr int kMaxSide{4096};

    // Opens a clip and reads enough of it to know its picture size and length; the reason when the file is
    // missing, not a video or has no picture stream the decoder knows.
    static runtime::Result<std::unique_ptr<VideoClip>> Open(const std::filesystem::path& file);

    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    double lengthSeconds() const { return lengthSeconds_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Fills `frame` with the picture shown `seconds` into the clip (the first one before the start, the last one
    // past the end) and gives it a new serial when it is another picture than the one `frame` held from here;
    // `frame` keeps its buffer, so steady playback does not allocate. The reason when nothing could be decoded
    // (a truncated or damaged clip); `frame` then keeps what it had.
    runtime::Result<void> PictureAt(double seconds, CameraFrame& frame);

    // Pictures the decoder has produced since the clip was opened, shown or passed on the way to a shown one.
    std::uint64_t decodedPictures() const { return decodedPictures_; }
    // Pictures converted for showing.
    std::uint64_t convertedPictures() const { return convertedPictures_; }
    // What went wrong last while reading (a clip that ends before its length, a decoder's failure); "" when nothing.
    const std::string& problem() const { return problem_; }

private:
    struct Decoder;
    explicit VideoClip(std::unique_ptr<Decoder> decoder);

    std::unique_ptr<Decoder> decoder_;
    double lengthSeconds_{0.0};
    int width_{0};
    int height_{0};
    std::uint64_t decodedPictures_{0};
    std::uint64_t convertedPictures_{0};
    std::uint64_t serial_{0};
    std::string problem_;
};

}  // namespace platform

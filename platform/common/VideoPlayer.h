#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/common/Camera.h"
#include "platform/common/VideoClip.h"

namespace platform {

// The video player element: one clip at a time, played, paused and stopped, its time following the engine's
// unscaled clock (the virtual clock in headless runs, so a picture at a given time is always the same). The GUI
// shows it as a live picture (a RawImage whose texture is the player's livePictureName()); the host asks for its
// picture only when it paints, and only then is a picture decoded, so a clip plays without decoding the pictures
// nobody sees. Clips are silent: their sound is never decoded. A clip that is missing, truncated or not a video is
// logged and shows nothing (or the last picture it had); the player stays usable. Main thread only.
class VideoPlayer {
public:
    static constexpr const char* kLivePictureName{"live:video"};

    explicit VideoPlayer(std::string livePictureName = kLivePictureName);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // The player of a live picture, or nullptr.
    static VideoPlayer* Find(std::string_view livePictureName);

    const std::string& livePictureName() const { return name_; }

    // Takes a clip, stopped at its start; false (and a log line) when it cannot be opened, and then the player
    // has no clip. The same file again keeps the open clip.
    bool SetClip(const std::filesystem::path& file);
    const std::filesystem::path& clipPath() const { return path_; }
    bool hasClip() const { return clip_ != nullptr; }

    void Play();
    void Pause();
    // Back to the start, not playing.
    void Stop();
    bool isPlaying() const { return playing_; }

    // The clip's length in seconds; 0 without a clip.
    double length() const { return clip_ ? clip_->lengthSeconds() : 0.0; }
    // Seconds into the clip, from 0 to its length.
    double time() const;

    // The picture at the current time (decoded now if it is another one than last asked for); 0 x 0 without a
    // clip or before a picture could be decoded.
    const CameraFrame& Frame();

    // Pictures decoded and pictures converted since the clip was taken.
    std::uint64_t decodedPictures() const { return clip_ ? clip_->decodedPictures() : 0; }
    std::uint64_t convertedPictures() const { return clip_ ? clip_->convertedPictures() : 0; }

private:
    std::string name_;
    std::filesystem::path path_;
    std::unique_ptr<VideoClip> clip_;
    CameraFrame frame_;
    bool playing_{false};
    double playedSeconds_{0.0};  // before the current play
    double playStart_{0.0};      // the clock when it began
    bool failureLogged_{false};
};

}  // namespace platform

#include "platform/common/VideoPlayer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace platform {

namespace {

// The players that exist, by their live picture; a handful at most.
std::vector<VideoPlayer*>& Players() {
    static std::vector<VideoPlayer*> players;
    return players;
}

}  // namespace

VideoPlayer::VideoPlayer(std::string livePictureName) : name_{std::move(livePictureName)} { Players().push_back(this); }

VideoPlayer::~VideoPlayer() { std::erase(Players(), this); }

VideoPlayer* VideoPlayer::Find(std::string_view livePictureName) {
    // The newest player of a name wins, so a screen built again takes the picture over at once.
    const auto& players{Players()};
    for (auto it = players.rbegin(); it != players.rend(); ++it) {
        if ((*it)->name_ == livePictureName) {
            return *it;
        }
    }
    return nullptr;
}

bool VideoPlayer::SetClip(const std::filesystem::path& file) {
    if (clip_ && file == path_) {
        return true;
    }
    Stop();
    path_ = file;
    frame_ = CameraFrame{};
    failureLogged_ = false;
    auto clip = VideoClip::Open(file);
    if (!clip) {
        clip_.reset();
        engine::Log::Warning("Video player: " + clip.error());
        return false;
    }
    clip_ = std::move(*clip);
    return true;
}

void VideoPlayer::Play() {
    if (!playing_) {
        playStart_ = engine::Time::unscaledTimeAsDouble();
        playing_ = true;
    }
}

void VideoPlayer::Pause() {
    if (playing_) {
        playedSeconds_ = time();
        playing_ = false;
    }
}

void VideoPlayer::Stop() {
    playing_ = false;
    playedSeconds_ = 0.0;
}

double VideoPlayer::time() const {
    double seconds{playedSeconds_};
    if (playing_) {
        seconds += std::max(0.0, engine::Time::unscaledTimeAsDouble() - playStart_);
    }
    return std::clamp(seconds, 0.0, length());
}

const CameraFrame& VideoPlayer::Frame() {
    if (clip_) {
        const auto shown = clip_->PictureAt(time(), frame_);
        if ((!shown || !clip_->problem().empty()) && !failureLogged_) {
            // Once per clip: a damaged clip would otherwise log at every paint.
            failureLogged_ = true;
            engine::Log::Warning("Video player: " + path_.string() + ": " + (shown ? clip_->problem() : shown.error()));
        }
    }
    return frame_;
}

}  // namespace platform

/*
 * Turns guide buttons, language changes and taps into calls on one video player and the images
 * around it. Both guide handlers look for a clip, hand it over through TakeClip, then go through
 * RestartVideoPlayer and PlayButtonAtEnd, which read the clip's length again and restart the end
 * watch. Two tasks run across frames: one fades in the overlay and counts it down, the other
 * counts down the clip and ends by showing the replay button. Both work on the canvas group's
 * opacity and B_isPaused, so pausing, resuming, resizing and restarting stop the overlay task
 * first.
 */
#include "app/VideoPlayerManager.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "localization/TextHandler.h"

namespace {

// The class library's words for a list read past its end.
constexpr const char* kIndexOutOfRange{
    "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'index')"};

}  // namespace

int VideoPlayerManager::SetIndexFor(Language language) {
    return language == Language::CN || language == Language::ZH_TW ? 1 : 0;
}

Language VideoPlayerManager::CurrentLanguage() const {
    // Without a text handler the language counts as English, which leads to set 0.
    const TextHandler* handler{TextHandler::instance()};
    return handler != nullptr ? handler->GetLanguage() : Language::EN;
}

// The caller must have checked setIndex against videoClipSet, since only clipIndex is checked
// here. A clip past the end is logged and leaves both the player's clip and videoLanguage as they
// were.
void VideoPlayerManager::TakeClip(int setIndex, int clipIndex) {
    const auto& clips{videoClipSet[static_cast<std::size_t>(setIndex)].kvVideos};
    if (clipIndex >= static_cast<int>(clips.size())) {
        engine::Log::Info(std::string{kCaughtException} + kIndexOutOfRange);
        return;
    }
    videoLanguage = CurrentLanguage();
    if (videoPlayer) {
        videoPlayer->SetClip(std::filesystem::path{engine::Application::assetsPath()} /
                             clips[static_cast<std::size_t>(clipIndex)]);
    }
}

void VideoPlayerManager::ButtonPressKelvaraGuide1() {
    const int set{SetIndexFor(CurrentLanguage())};
    if (set < static_cast<int>(videoClipSet.size())) {
        TakeClip(set, 0);
    } else {
        engine::Log::Info(std::string{kCaughtException} + kIndexOutOfRange);
    }
    // Runs even when no clip was taken, so the player then restarts with whatever clip it already
    // holds.
    RestartVideoPlayer();
}

void VideoPlayerManager::ButtonPressKelvaraGuide2() {
    const Language language{CurrentLanguage()};
    const int set{SetIndexFor(language)};
    const bool present{set < static_cast<int>(videoClipSet.size())};
    // With a single set, ZH_TW asks for set 1, finds none and skips without a log line; a language
    // outside these three logs the missing set or clip instead.
    if (language == Language::EN || language == Language::CN || language == Language::ZH_TW) {
        // These languages take the clip only when their set is there.
        if (present && videoClipSet[static_cast<std::size_t>(set)].kvVideos.size() > 1) {
            TakeClip(set, 1);
        }
    } else if (present) {
        TakeClip(set, 1);
    } else {
        engine::Log::Info(std::string{kCaughtException} + kIndexOutOfRange);
    }
    RestartVideoPlayer();
}

void VideoPlayerManager::TapVideoPlayer() {
    // Stopping the earlier task makes a second tap start the count again at the full time; the
    // opacity is not reset, so the fade goes on from where it stands.
    StopTask(overlayTask_);
    overlayTask_ = StartTask(OverlayTask());
}

void VideoPlayerManager::PauseAndPlayVideoPlayer() {
    // A countdown left running would end in HideVideoOptions, which hides the controls and clears
    // B_isPaused, and the end watch would then count on while the video stands still.
    StopTask(overlayTask_);
    overlaySecondsLeft_ = 0.0F;
    if (B_isPaused) {
        if (playAndPauseImg) {
            playAndPauseImg->sprite = pauseSprite;
        }
        if (videoPlayer) {
            videoPlayer->Play();
        }
        HideVideoOptions();
    } else {
        if (playAndPauseImg) {
            playAndPauseImg->sprite = playSprite;
        }
        if (videoPlayer) {
            videoPlayer->Pause();
        }
        B_isPaused = true;
    }
}

void VideoPlayerManager::FullScreenVideoPlayer() {
    StopTask(overlayTask_);
    overlaySecondsLeft_ = 0.0F;
    B_isFullScreen = !B_isFullScreen;
    PlaceVideoImage(B_isFullScreen);
    if (fullScreenImg) {
        // The button shows the view it leads to, not the current one.
        fullScreenImg->sprite = B_isFullScreen ? notFullScreenSprite : fullScreenSprite;
    }
    HideVideoOptions();
}

void VideoPlayerManager::PlaceVideoImage(bool fullScreen) {
    engine::RawImage* image{videoPlayerImage.get()};
    engine::RectTransform* parent{fullScreen ? fullScreenTransform.get() : notFullScreenTransform.get()};
    if (image == nullptr || parent == nullptr) {
        return;
    }
    // The new parent comes first because the margins below are measured against it.
    image->gameObject().SetParent(&parent->gameObject());
    const float margin{fullScreen ? 0.0F : kFramedMargin};
    if (auto* rect = image->gameObject().GetComponent<engine::RectTransform>()) {
        rect->StretchToParent(margin, margin, margin, margin);
    }
}

void VideoPlayerManager::RestartVideoPlayer() {
    if (videoPlayer) {
        videoPlayer->Stop();
    }
    StopTask(overlayTask_);
    StopTask(endWatchTask_);
    overlaySecondsLeft_ = 0.0F;
    if (playAndPauseImg) {
        playAndPauseImg->sprite = pauseSprite;
    }
    HideVideoOptions();
    PlayButtonAtEnd();
}

void VideoPlayerManager::PlayButtonAtEnd() {
    // EndWatchTask uses this value up as it counts, so it has to be read afresh before each watch
    // starts.
    videoDuration = videoPlayer ? videoPlayer->length() : 0.0;
    RestartEndWatch();
    if (videoPlayer) {
        videoPlayer->Play();
    }
    HideVideoOptions();
}

void VideoPlayerManager::RestartEndWatch() {
    StopTask(endWatchTask_);
    // No watch starts while the image or this component is inactive; OnEnable tries again.
    if (videoPlayerImage && videoPlayerImage->gameObject().activeInHierarchy() && isActiveAndEnabled()) {
        endWatchTask_ = StartTask(EndWatchTask());
    }
}

void VideoPlayerManager::HideVideoOptions() {
    if (videoPlayerCanvasGroup) {
        videoPlayerCanvasGroup->alpha = 0.0F;
    }
    if (playbackOptionsObj) {
        playbackOptionsObj->SetActive(false);
    }
    if (playButtonObj) {
        playButtonObj->SetActive(false);
    }
    // The resume branch of PauseAndPlayVideoPlayer relies on this line to leave the paused state.
    B_isPaused = false;
}

engine::Task VideoPlayerManager::OverlayTask() {
    float timeLeft{kOverlaySeconds};
    // From 0 the fade takes about 0.1 s (0.5 at 5 per second) and may overshoot by part of a
    // frame's step: frames of 0.03 s give 0.15, 0.3, 0.45, 0.6. The 3 s count begins after it.
    while (videoPlayerCanvasGroup && videoPlayerCanvasGroup->alpha < kOverlayOpacity) {
        videoPlayerCanvasGroup->alpha += kOverlayFadeRate * engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    if (playbackOptionsObj) {
        playbackOptionsObj->SetActive(true);
    }
    while (timeLeft > 0.0F) {
        overlaySecondsLeft_ = timeLeft;
        timeLeft -= engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    overlaySecondsLeft_ = 0.0F;
    HideVideoOptions();
}

engine::Task VideoPlayerManager::EndWatchTask() {
    while (videoDuration > 0.0) {
        // Paused frames still pass through the loop but take nothing off: a 10 s clip paused for 4
        // s ends after 14 s.
        if (!B_isPaused) {
            videoDuration -= static_cast<double>(engine::Time::deltaTime());
        }
        co_await engine::NextFrame();
    }
    // The clip has ended: an overlay still counting down would hide the replay button once its count ran out.
    StopTask(overlayTask_);
    overlaySecondsLeft_ = 0.0F;
    // Sets the opacity back to 0 for the fade below and turns the replay button off, so it must
    // come before the button is shown.
    HideVideoOptions();
    while (videoPlayerCanvasGroup && videoPlayerCanvasGroup->alpha < kOverlayOpacity) {
        videoPlayerCanvasGroup->alpha += kOverlayFadeRate * engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    if (playButtonObj) {
        playButtonObj->SetActive(true);
    }
}

void VideoPlayerManager::Start() { ButtonPressKelvaraGuide2(); }

void VideoPlayerManager::OnEnable() {
    if (TextHandler* handler = TextHandler::instance()) {
        // Removed in OnDisable, so the bound member never outlives this component.
        handler->onLanguageSet += engine::Bind(this, &VideoPlayerManager::ButtonPressKelvaraGuide2);
        // Remembers that a handler was there, so OnDisable removes just what was added.
        subscribed_ = true;
    }
    videoDuration = videoPlayer ? videoPlayer->length() : 0.0;
    if (playAndPauseImg) {
        playAndPauseImg->sprite = pauseSprite;
    }
    if (fullScreenImg) {
        fullScreenImg->sprite = fullScreenSprite;
    }
    B_isPaused = false;
    B_isFullScreen = false;
    PlaceVideoImage(false);
    HideVideoOptions();
    RestartEndWatch();
    // The element plays its clip whenever it is shown (a first showing plays it from Start).
    if (videoPlayer && videoPlayer->hasClip()) {
        videoPlayer->Play();
    }
}

void VideoPlayerManager::OnDisable() {
    if (subscribed_) {
        subscribed_ = false;
        if (TextHandler* handler = TextHandler::instance()) {
            handler->onLanguageSet -= engine::Bind(this, &VideoPlayerManager::ButtonPressKelvaraGuide2);
        }
    }
    // A hidden player does not play on.
    if (videoPlayer) {
        videoPlayer->Stop();
    }
    overlaySecondsLeft_ = 0.0F;
}

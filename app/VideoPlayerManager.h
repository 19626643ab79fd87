#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/VideoClipSet.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/RawImage.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Sprite.h"
#include "localization/Language.h"
#include "platform/common/VideoPlayer.h"

// The guide screen's player: it picks the clip of the current language (set 1 for Simplified and Traditional
// Chinese, set 0 for every other language), plays it, shows the control overlay for 3 s when the video is tapped,
// pauses and resumes, switches between the framed and the full-screen view and shows the replay button once the
// clip has played to its end, with the seconds spent paused not counted. A language change restarts the second
// guide in the new language's set. Main thread only.
class VideoPlayerManager final : public engine::Behaviour {
public:
    // The margin of the framed view, on every side.
    static constexpr float kFramedMargin{5.0F};
    // How long the overlay stays after a tap, and how fast it fades in (opacity per second).
    static constexpr float kOverlaySeconds{3.0F};
    static constexpr float kOverlayFadeRate{5.0F};
    static constexpr float kOverlayOpacity{0.5F};
    static constexpr const char* kCaughtException{"Caught exception: "};

    // Scene data.
    std::shared_ptr<platform::VideoPlayer> videoPlayer;
    engine::WeakRef<engine::RawImage> videoPlayerImage;
    std::vector<VideoClipSet> videoClipSet;
    engine::WeakRef<engine::CanvasGroup> videoPlayerCanvasGroup;
    engine::WeakRef<engine::GameObject> playbackOptionsObj;
    engine::WeakRef<engine::GameObject> playButtonObj;
    engine::Sprite playSprite;
    engine::Sprite pauseSprite;
    engine::WeakRef<engine::Image> playAndPauseImg;
    engine::Sprite fullScreenSprite;
    engine::Sprite notFullScreenSprite;
    engine::WeakRef<engine::Image> fullScreenImg;
    engine::WeakRef<engine::RectTransform> fullScreenTransform;
    engine::WeakRef<engine::RectTransform> notFullScreenTransform;

    // Runtime state.
    bool B_isPaused{false};
    bool B_isFullScreen{false};
    double videoDuration{0.0};
    Language videoLanguage{Language::NONE};

    void ButtonPressKelvaraGuide1();
    void ButtonPressKelvaraGuide2();
    void TapVideoPlayer();
    void PauseAndPlayVideoPlayer();
    void FullScreenVideoPlayer();
    void RestartVideoPlayer();
    void PlayButtonAtEnd();
    void HideVideoOptions();

    // The set of a language: 1 for CN and ZH_TW, else 0.
    static int SetIndexFor(Language language);
    // Whether the overlay's count or the end watch is running (for the driver and tests).
    bool overlayRunning() const { return overlayTask_.IsRunning(); }
    bool endWatchRunning() const { return endWatchTask_.IsRunning(); }
    // Seconds the overlay has left before it hides; 0 while it is not counting.
    float overlaySecondsLeft() const { return overlaySecondsLeft_; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task OverlayTask();
    engine::Task EndWatchTask();
    void RestartEndWatch();
    void TakeClip(int setIndex, int clipIndex);
    void PlaceVideoImage(bool fullScreen);
    Language CurrentLanguage() const;

    engine::TaskHandle overlayTask_;
    engine::TaskHandle endWatchTask_;
    float overlaySecondsLeft_{0.0F};
    bool subscribed_{false};
};

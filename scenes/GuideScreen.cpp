/*
 * Builds the guide page as a tree of objects and ties its parts together. One page object carries
 * three components: the UIObject that fades it, the GuideScreenPage that opens and closes it, and
 * the VideoPlayerManager that plays the clips. Buttons call the last two through weak references,
 * and the player is handed the images, boxes and overlay parts as they are built. The page is
 * switched off once this is done, and the devices page's button is wired last.
 */
#include "scenes/GuideScreen.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/VideoPlayerManager.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/ComponentFind.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/automation/StandardCommands.h"
#include "engine/gui/AspectRatioFitter.h"
#include "engine/gui/Button.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/RawImage.h"
#include "scenes/DevicesScreenParts.h"
#include "scenes/GuideScreenPage.h"
#include "scenes/ShellWidgets.h"
#include "ui/AnimationCurve.h"
#include "ui/UIObject.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using W = ShellWidgets;

// Goes in without look.S, so it is the same for both device profiles, unlike the sizes around it.
constexpr float kMargin{48.0F};

// What the driver reads of the player.
void Describe(GameObject& object, nlohmann::json& state) {
    // Each block adds its keys only when the object carries that component. The page object has
    // both, so its state holds both groups.
    if (const auto* page = object.GetComponent<GuideScreenPage>()) {
        state["pageShown"] = page->IsOpen();
    }
    if (const auto* m = object.GetComponent<VideoPlayerManager>()) {
        // Without a video the keys are still written, with empty, false or zero values, so a
        // script can read them at any time.
        const platform::VideoPlayer* video{m->videoPlayer.get()};
        state["clip"] = video != nullptr ? video->clipPath().filename().string() : std::string{};
        state["clipLoaded"] = video != nullptr && video->hasClip();
        state["playing"] = video != nullptr && video->isPlaying();
        state["videoTime"] = video != nullptr ? video->time() : 0.0;
        state["clipLength"] = video != nullptr ? video->length() : 0.0;
        state["decodedPictures"] = video != nullptr ? video->decodedPictures() : 0U;
        state["paused"] = m->B_isPaused;
        state["fullScreen"] = m->B_isFullScreen;
        state["videoDuration"] = m->videoDuration;
        state["videoLanguage"] = static_cast<int>(m->videoLanguage);
        state["overlayAlpha"] = m->videoPlayerCanvasGroup ? m->videoPlayerCanvasGroup->alpha : 0.0F;
        state["overlaySecondsLeft"] = m->overlaySecondsLeft();
        state["controlsShown"] = m->playbackOptionsObj && m->playbackOptionsObj->activeSelf();
        state["replayShown"] = m->playButtonObj && m->playButtonObj->activeSelf();
    }
}

// Runs on every Build. The static's initialiser runs once per process, so a second Build does not
// add Describe again, while the registration below is repeated for whichever driver is current
// then, or skipped when there is none.
void InstallAutomation() {
    static const bool installed{[] {
        engine::StandardCommands::AddStateExtension(&Describe);
        engine::ComponentFind::RegisterType<VideoPlayerManager>("VideoPlayerManager");
        engine::ComponentFind::RegisterType<GuideScreenPage>("GuideScreenPage");
        return true;
    }()};
    static_cast<void>(installed);
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        engine::ComponentFind::Register(*driver);
        engine::LayoutCheck::Register(*driver);
    }
}

// The listener keeps only a weak reference and looks the target up at each click, so a click after
// the target is gone does nothing. Target and action must name the same T.
template <class T>
void OnClick(engine::Button& button, engine::WeakRef<T> target, void (T::*action)()) {
    button.onClick.AddPersistentListener([target, action] {
        if (T* t = target.get()) {
            (t->*action)();
        }
    });
}

// A 16:9 box centred in its parent, as large as fits.
GameObject& VideoBox(GameObject& parent, const std::string& name) {
    GameObject& box{W::Child(parent, name)};
    auto* fitter = box.AddComponent<engine::AspectRatioFitter>();
    fitter->aspectMode = engine::AspectRatioFitter::AspectMode::FitInParent;
    // The tighter side decides: a parent of 1600 by 1000 gives 1600 by 900, one of 1600 by 720
    // gives 1280 by 720.
    fitter->aspectRatio = 16.0F / 9.0F;
    return box;
}

// The overlay over the video: a dimming layer, the play/pause and full-screen controls, the replay button.
void Overlay(GameObject& video, VideoPlayerManager& player, const DevicesLook& look) {
    const engine::WeakRef<VideoPlayerManager> self{&player};
    GameObject& overlay{W::Child(video, "videoOptions")};
    overlay.GetComponent<RectTransform>()->StretchToParent();
    auto* group = overlay.AddComponent<engine::CanvasGroup>();
    group->alpha = 0.0F;
    // Not a tap target, so the dimming layer leaves taps to the video's own button beneath it.
    W::AddImage(overlay, engine::Color{0.0F, 0.0F, 0.0F, 1.0F}).raycastTarget = false;
    player.videoPlayerCanvasGroup = group;

    GameObject& options{W::Child(overlay, "playbackOptions")};
    options.GetComponent<RectTransform>()->StretchToParent();
    engine::Button& playPause{look.IconButton(options, "playPauseButton", GuideScreen::kPausePicture)};
    DevicesLook::Pin(playPause.gameObject(), 0.5F, 0.5F, look.S(144.0F), look.S(144.0F));
    OnClick(playPause, self, &VideoPlayerManager::PauseAndPlayVideoPlayer);
    // The icon is the Image on the button's "Label" child. The player keeps it to swap pictures,
    // and the lookup depends on IconButton giving the child this name.
    player.playAndPauseImg = playPause.gameObject().FindChild("Label")->GetComponent<engine::Image>();
    engine::Button& fullScreen{look.IconButton(options, "fullScreenButton", GuideScreen::kFullScreenPicture)};
    DevicesLook::Pin(fullScreen.gameObject(), 1.0F, 0.0F, look.S(96.0F), look.S(96.0F), -look.S(24.0F), look.S(24.0F));
    OnClick(fullScreen, self, &VideoPlayerManager::FullScreenVideoPlayer);
    player.fullScreenImg = fullScreen.gameObject().FindChild("Label")->GetComponent<engine::Image>();
    options.SetActive(false);
    player.playbackOptionsObj = &options;

    // The replay button is a sibling of the controls, not their child, so either can show while
    // the other is inactive. Both still fade with the overlay's group.
    engine::Button& replay{look.IconButton(overlay, "replayButton", GuideScreen::kReplayPicture)};
    DevicesLook::Pin(replay.gameObject(), 0.5F, 0.5F, look.S(160.0F), look.S(160.0F));
    OnClick(replay, self, &VideoPlayerManager::RestartVideoPlayer);
    replay.gameObject().SetActive(false);
    player.playButtonObj = &replay.gameObject();
}

}  // namespace

std::vector<VideoClipSet> GuideScreen::ClipSets() {
    return {VideoClipSet{{"guides/set0_guide1.mp4", "guides/set0_guide2.mp4"}},
            VideoClipSet{{"guides/set1_guide1.mp4", "guides/set1_guide2.mp4"}}};
}

GuideScreenPage& GuideScreen::Build(GameObject& canvas, const Options& options) {
    InstallAutomation();
    const DevicesLook look{options.phone ? 1.25F : 1.0F};
    GameObject& pageObject{W::Child(canvas, "guidePage")};
    pageObject.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(pageObject, W::Background);
    auto* fade = pageObject.AddComponent<UIObject>();
    fade->onEnableTransition = {UIObject::Transition::FADE};
    fade->onEnableTransitionDuration = 0.3F;
    fade->onDisableTransition = {UIObject::Transition::FADE};
    fade->onDisableTransitionDuration = 0.25F;
    fade->transitionAnimCurve = AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F);
    auto& page{*pageObject.AddComponent<GuideScreenPage>()};
    page.panel = fade;
    const engine::WeakRef<GuideScreenPage> pageRef{&page};

    GameObject& bar{W::Child(pageObject, "TitleBar")};
    W::PlaceTopStretch(bar, kMargin, kMargin, look.S(24.0F), look.S(104.0F));
    engine::Button& back{look.IconButton(bar, "guideBackButton", kBackPicture)};
    DevicesLook::Pin(back.gameObject(), 0.0F, 0.5F, look.S(88.0F), look.S(88.0F));
    OnClick(back, pageRef, &GuideScreenPage::Close);
    GameObject& title{W::Child(bar, "Title")};
    DevicesLook::Anchor(title, 0.0F, 0.0F, 1.0F, 1.0F, look.S(120.0F), 0.0F);
    look.Label(title, "UI_GuideTitle", 40, W::Ink, engine::TextAnchor::MiddleLeft, true);

    // The guides on the left, the framed video on the right.
    const float split{options.phone ? 0.26F : 0.3F};
    GameObject& guides{W::Child(pageObject, "Guides")};
    DevicesLook::Anchor(guides, 0.0F, 0.0F, split, 1.0F, kMargin, look.S(16.0F), look.S(170.0F), kMargin);
    // Added before the buttons because their listeners need a reference to it. Its remaining
    // fields are filled further down, before Build returns.
    auto& player{*pageObject.AddComponent<VideoPlayerManager>()};
    page.player = &player;
    const engine::WeakRef<VideoPlayerManager> playerRef{&player};
    const struct {
        const char* name;
        const char* key;
        void (VideoPlayerManager::*action)();
    } buttons[] = {{"kelvaraGuide1Button", "UI_GuideWear", &VideoPlayerManager::ButtonPressKelvaraGuide1},
                   {"kelvaraGuide2Button", "UI_GuideFit", &VideoPlayerManager::ButtonPressKelvaraGuide2}};
    // Before scaling, the buttons start at 0 and 136, each 112 high with a gap of 24. The loop
    // leaves top at 272, so the hint starts at 288 and moves down by itself if a row is added.
    float top{0.0F};
    for (const auto& b : buttons) {
        engine::Button& button{look.TextButton(guides, b.name, b.key, false)};
        W::PlaceTopStretch(button.gameObject(), 0.0F, 0.0F, top, look.S(112.0F));
        OnClick(button, playerRef, b.action);
        top += look.S(136.0F);
    }
    GameObject& hint{W::Child(guides, "Hint")};
    W::PlaceTopStretch(hint, look.S(8.0F), look.S(8.0F), top + look.S(16.0F), look.S(160.0F));
    look.Label(hint, "UI_GuideHint", 24, W::Muted, engine::TextAnchor::UpperLeft);

    GameObject& frameArea{W::Child(pageObject, "VideoArea")};
    DevicesLook::Anchor(frameArea, split, 0.0F, 1.0F, 1.0F, look.S(16.0F), kMargin, look.S(170.0F), kMargin);
    GameObject& framed{VideoBox(frameArea, "notFullScreenTransform")};
    W::AddImage(framed, W::Panel, look.S(12.0F)).raycastTarget = false;

    // Full screen: a black backdrop over the whole page with the video's 16:9 box in its middle.
    GameObject& backdrop{W::Child(pageObject, "fullScreenBackdrop")};
    // Comes after the title bar, guides and frame among the page's children so that it covers
    // them, and before the full-screen area so that the video there lies on top.
    backdrop.GetComponent<RectTransform>()->StretchToParent();
    W::AddImage(backdrop, engine::Color{0.0F, 0.0F, 0.0F, 1.0F});
    backdrop.SetActive(false);
    page.fullScreenBackdrop = &backdrop;
    GameObject& fullArea{W::Child(pageObject, "fullScreenArea")};
    fullArea.GetComponent<RectTransform>()->StretchToParent();
    GameObject& full{VideoBox(fullArea, "fullScreenTransform")};

    GameObject& video{W::Child(framed, "videoPlayerImage")};
    // The video starts in the framed box, inset on each side so that the panel shows as a rim.
    video.GetComponent<RectTransform>()->StretchToParent(
        VideoPlayerManager::kFramedMargin, VideoPlayerManager::kFramedMargin, VideoPlayerManager::kFramedMargin,
        VideoPlayerManager::kFramedMargin);
    auto* image = video.AddComponent<engine::RawImage>();
    // Must exist before the next line, which takes the picture's name from it.
    player.videoPlayer = std::make_shared<platform::VideoPlayer>();
    image->texture = player.videoPlayer->livePictureName();
    image->raycastTarget = true;
    // A tap on the video shows the overlay.
    auto* tap = video.AddComponent<engine::Button>();
    tap->targetGraphic = image;
    OnClick(*tap, playerRef, &VideoPlayerManager::TapVideoPlayer);
    Overlay(video, player, look);

    player.videoPlayerImage = image;
    player.videoClipSet = ClipSets();
    player.playSprite = kPlayPicture;
    player.pauseSprite = kPausePicture;
    player.fullScreenSprite = kFullScreenPicture;
    player.notFullScreenSprite = kFramedPicture;
    player.fullScreenTransform = full.GetComponent<RectTransform>();
    player.notFullScreenTransform = framed.GetComponent<RectTransform>();
    pageObject.SetActive(false);

    // Found by its path of names, so the devices page must already be on the canvas with these
    // names. Otherwise nothing is wired here, and the page opens only through the returned
    // object's Open.
    if (GameObject* open = canvas.FindChild("devicesPage/TitleBar/openGuideButton")) {
        if (auto* button = open->GetComponent<engine::Button>()) {
            OnClick(*button, pageRef, &GuideScreenPage::Open);
        }
    }
    return page;
}

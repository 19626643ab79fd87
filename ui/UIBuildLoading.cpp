/*
 * Builds the pieces shown while a scene loads: an overlay that fades over an existing canvas, a
 * loader object that is given that overlay, and a full screen on its own canvas with a progress
 * bar. BuildSceneLoader takes a ready overlay or has BuildLoadingOverlay make one.
 * BuildLoadingScreen works apart from those two and passes its bar and text to a manager
 * component.
 */
#include "engine/core/SceneManager.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/GuiFactory.h"
#include "engine/gui/Image.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "ui/FillingObject.h"
#include "ui/LoadingScreenManager.h"
#include "ui/SceneLoader.h"
#include "ui/TweenController.h"
#include "ui/TweenedObject.h"
#include "ui/UIBuild.h"
#include "ui/UIBuildLooks.h"

using engine::GameObject;
using engine::GuiFactory;
using engine::RectTransform;
using engine::Vector2;

namespace {

// A busy ring: a radial fill that grows and shrinks around the circle.
void BusyRing(GameObject& parent, Vector2 position) {
    engine::Image& ring{GuiFactory::CreateImage(parent, "BusyRing", UIBuild::kRingIcon, UIBuildLooks::Accent)};
    ring.rectTransform().sizeDelta = Vector2{120.0F, 120.0F};
    ring.rectTransform().anchoredPosition = position;
    // The ring and the label take no pointer hits; the cover's own setting stays as created.
    ring.raycastTarget = false;
    ring.type = engine::Image::Type::Filled;
    ring.fillMethod = engine::Image::FillMethod::Radial360;
    ring.gameObject().AddComponent<FillingObject>();
}

}  // namespace

TweenedObject& UIBuild::BuildLoadingOverlay(GameObject& canvasParent) {
    engine::Image& cover{GuiFactory::CreateImage(canvasParent, "LoadingOverlay", {}, UIBuildLooks::Backdrop)};
    cover.rectTransform().StretchToParent();
    GameObject& object{cover.gameObject()};
    // The ring and the label become children of the cover, so one group on it can dim all three
    // together.
    object.AddComponent<engine::CanvasGroup>();
    BusyRing(object, Vector2{0.0F, 60.0F});
    engine::Text& label{GuiFactory::CreateText(object, "Label", "Loading...", 36, UIBuildLooks::Ink)};
    label.rectTransform().sizeDelta = Vector2{800.0F, 60.0F};
    label.rectTransform().anchoredPosition = Vector2{0.0F, -60.0F};
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.raycastTarget = false;

    // The cover fades rather than scales: a scaled full-screen cover would uncover the corners first.
    TweenController& controller{*object.AddComponent<TweenController>()};
    controller.tweenIdentifier = "LoadingOverlay";
    controller.tweenType = TweenController::TweenType::Fade;
    controller.from = engine::Vector3{0.0F, 0.0F, 0.0F};
    controller.to = engine::Vector3{1.0F, 1.0F, 1.0F};
    // Cubic easing: halfway through a show the eased value is 1 - 0.5^3 = 0.875, halfway through a
    // hide 0.5^3 = 0.125.
    controller.onShowEaseType = EaseType::EaseOutCubic;
    controller.onHideEaseType = EaseType::EaseInCubic;
    TweenedObject& overlay{*object.AddComponent<TweenedObject>()};
    // Hidden only after the components are in place. The object is switched off directly, so the
    // flag below is set by hand to match.
    object.SetActive(false);
    overlay.lastSetActiveCommandCalled = false;
    return overlay;
}

SceneLoader& UIBuild::BuildSceneLoader(GameObject& canvasParent, TweenedObject* overlay) {
    TweenedObject& cover{overlay != nullptr ? *overlay : BuildLoadingOverlay(canvasParent)};
    // The loader gets an object of its own, because a cover built here starts inactive and would
    // keep a component on it from running.
    RectTransform& holder{GuiFactory::CreateObject("SceneLoader", canvasParent)};
    SceneLoader& loader{*holder.gameObject().AddComponent<SceneLoader>()};
    loader.loadingScreen = &cover;
    return loader;
}

void UIBuild::BuildLoadingScreen(engine::Scene& scene) {
    (void)scene;
    engine::Canvas& canvas{GuiFactory::CreateCanvas("LoadingCanvas")};
    GameObject& root{canvas.gameObject()};
    engine::Image& background{GuiFactory::CreateImage(root, "Background", {}, UIBuildLooks::Backdrop)};
    background.rectTransform().StretchToParent();

    engine::Image& track{GuiFactory::CreateImage(root, "ProgressBar", {}, UIBuildLooks::Track)};
    track.rectTransform().sizeDelta = Vector2{1200.0F, 28.0F};
    track.rectTransform().anchoredPosition = Vector2{0.0F, -40.0F};
    // Half of the 28 height, which rounds the ends into half circles.
    track.cornerRadius = 14.0F;
    // Stretched over the track, so the fill amount is a share of its 1200 width: 0.25 shows the
    // left 300.
    engine::Image& fill{GuiFactory::CreateImage(track.gameObject(), "Fill", {}, UIBuildLooks::Accent)};
    fill.rectTransform().StretchToParent();
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillOrigin = static_cast<int>(engine::Image::OriginHorizontal::Left);
    fill.fillAmount = 0.0F;

    engine::Text& label{GuiFactory::CreateText(root, "ProgressText", "", 40, UIBuildLooks::Ink)};
    label.rectTransform().sizeDelta = Vector2{1200.0F, 64.0F};
    label.rectTransform().anchoredPosition = Vector2{0.0F, 40.0F};
    label.alignment = engine::TextAnchor::MiddleCenter;

    // The two pointers are set after AddComponent returns, so nothing the manager does inside that
    // call can use them.
    LoadingScreenManager& manager{*root.AddComponent<LoadingScreenManager>()};
    manager.progressBarFill = &fill;
    manager.progressBarText = &label;
}

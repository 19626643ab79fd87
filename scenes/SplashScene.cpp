/*
 * Assembles the start screen in one pass: objects go under a single canvas, and Centre places
 * those in the middle. StartScreenPanel on the canvas receives the start button's click, and
 * VersionChecker on the version label is given its text target and its asset. Build keeps no
 * state, so later behaviour runs through those components and the button's listener.
 */
#include "scenes/SplashScene.h"

#include "app/StartScreenPanel.h"
#include "app/VersionChecker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WeakRef.h"
#include "localization/LocalizeText.h"
#include "localization/TextAsset.h"
#include "scenes/ShellWidgets.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using W = ShellWidgets;

// Centred horizontally, `y` canvas units above the centre.
engine::RectTransform& Centre(GameObject& object, float y, float width, float height) {
    auto& rect{*object.GetComponent<engine::RectTransform>()};
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the exact
    // width and height.
    rect.anchorMin = Vector2{0.5F, 0.5F};
    rect.anchorMax = Vector2{0.5F, 0.5F};
    rect.pivot = Vector2{0.5F, 0.5F};
    rect.anchoredPosition = Vector2{0.0F, y};
    rect.sizeDelta = Vector2{width, height};
    return rect;
}

}  // namespace

void SplashScene::Build(engine::Scene& scene) {
    GameObject& canvas{W::Canvas(scene, "Canvas", 0)};
    GameObject& background{W::Child(canvas, "Background")};
    background.GetComponent<engine::RectTransform>()->StretchToParent();
    engine::Image& backdrop{W::AddImage(background, engine::Color::white)};
    backdrop.gradient = engine::Image::Gradient{true, engine::Color::FromRgba8(24, 32, 50), W::Background,
                                                engine::GradientDirection::Vertical};
    backdrop.raycastTarget = false;

    GameObject& logo{W::Child(canvas, "Logo")};
    // Spans 80 to 380 above the centre (230 plus or minus 150). The title below ends at 75, so a
    // change to either height can make them overlap.
    Centre(logo, 230.0F, 420.0F, 300.0F);
    engine::Image& picture{W::AddImage(logo, engine::Color::white)};
    picture.sprite = LogoPicture;
    picture.preserveAspect = true;
    picture.raycastTarget = false;

    GameObject& title{W::Child(canvas, "Title")};
    Centre(title, 20.0F, 1200.0F, 110.0F);
    W::AddLabel(title, "UI_TalvikKelvara", 84, W::Ink, engine::TextAnchor::MiddleCenter)
        .gameObject()
        .GetComponent<engine::Text>()
        ->SetFontStyle(engine::FontStyle::Bold);

    auto* panel = canvas.AddComponent<StartScreenPanel>();
    engine::Button& start{W::AddButton(canvas, "StartButton", W::Accent, 44.0F)};
    Centre(start.gameObject(), -190.0F, 440.0F, 104.0F);
    W::AddLabel(*start.gameObject().FindChild("Label"), "UI_Start", 40, engine::Color::white,
                engine::TextAnchor::MiddleCenter)
        .gameObject()
        .GetComponent<engine::Text>()
        ->SetFontStyle(engine::FontStyle::Bold);
    // The listener holds the panel weakly, so a click after the panel is gone does nothing instead
    // of using a dangling pointer.
    const engine::WeakRef<StartScreenPanel> weakPanel{panel};
    start.onClick.AddListener([weakPanel] {
        if (StartScreenPanel* p = weakPanel.get()) {
            p->GoToMainScene();
        }
    });

    GameObject& version{W::Child(canvas, "VersionText")};
    auto& rect{*version.GetComponent<engine::RectTransform>()};
    // Anchors and pivot share the bottom right corner, so the offset is a margin: 40 units in from
    // the right edge and 32 up.
    rect.anchorMin = Vector2{1.0F, 0.0F};
    rect.anchorMax = Vector2{1.0F, 0.0F};
    rect.pivot = Vector2{1.0F, 0.0F};
    rect.anchoredPosition = Vector2{-40.0F, 32.0F};
    rect.sizeDelta = Vector2{800.0F, 48.0F};
    engine::Text& versionText{W::AddText(version, {}, 28, W::Muted, engine::TextAnchor::MiddleRight)};
    auto* checker = version.AddComponent<VersionChecker>();
    checker->versionText = &versionText;
    auto asset = VersionChecker::LoadAsset();
    // A failed load is only logged: the screen is still built, and buildVersionTextAsset stays as
    // the component made it.
    if (asset) {
        checker->buildVersionTextAsset = *asset;
    } else {
        engine::Log::Warning("Cannot read the build-version asset: " + asset.error());
    }
}

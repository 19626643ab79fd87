#include "scenes/FirstScene.h"

#include "app/ApplicationManager.h"
#include "app/Debugger.h"
#include "app/LandScapeLock.h"
#include "app/PersistentSystemsParent.h"
#include "connection/Permissions.h"
#include "connection/SaveSystems.h"
#include "engine/core/GameObject.h"
#include "localization/LocalizeText.h"
#include "localization/TextHandlerSetup.h"
#include "scenes/ManagerSystems.h"
#include "scenes/SceneCommands.h"
#include "scenes/ShellWidgets.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"

namespace {

using engine::GameObject;
using W = ShellWidgets;

void BuildOverlay(GameObject& systems) {
    GameObject& dialogCanvas{W::Canvas(systems, "DialogCanvas", FirstScene::DialogOrder)};
    PopUpPanel& popUp{UIBuild::BuildPopUpPanel(dialogCanvas)};
    // The answer buttons carry their captions' keys; the canvas (always active) keeps them in the language.
    for (engine::Button* button : {popUp.okButton.get(), popUp.yesButton.get(), popUp.noButton.get()}) {
        if (button == nullptr) {
            continue;
        }
        if (auto* caption = button->gameObject().GetComponentInChildren<engine::Text>(true)) {
            auto* label = dialogCanvas.AddComponent<LocalizeText>();
            label->messageKey = caption->text();
            label->target = caption;
        }
    }

    GameObject& debugCanvas{W::Canvas(systems, "DebugCanvas", FirstScene::DebugTextOrder)};
    GameObject& debugText{W::Child(debugCanvas, "DebugText")};
    auto& rect{*debugText.GetComponent<engine::RectTransform>()};
    rect.anchorMin = engine::Vector2{0.0F, 0.0F};
    rect.anchorMax = engine::Vector2{0.5F, 0.4F};
    rect.pivot = engine::Vector2{0.0F, 0.0F};
    rect.sizeDelta = engine::Vector2{0.0F, 0.0F};
    rect.anchoredPosition = engine::Vector2{24.0F, 24.0F};
    engine::Text& text{W::AddText(debugText, "Debug", 22, W::Accent, engine::TextAnchor::LowerLeft)};
    text.verticalOverflow = engine::Text::VerticalWrapMode::Truncate;
    debugText.AddComponent<Debugger>();
}

// The runtime permissions are asked one after another on the first frame. The manager starts its link only once,
// on its first frame, and only with the location permission, so the headband systems wait for the end of the
// sequence, whatever the answers: without the permission the manager logs that it cannot start and the screens
// show no headband.
void AddPermissions(GameObject& systems, GameObject& headband) {
    auto* permissions = GameObject::Create("Permissions", &systems)->AddComponent<Permissions>();
    const engine::WeakRef<GameObject> holder{&headband};
    permissions->actionAfterAskAllPermission.AddPersistentListener([holder] {
        if (GameObject* held = holder.get(); held != nullptr && !held->activeSelf()) {
            held->SetActive(true);
        }
    });
}

}  // namespace

void FirstScene::Build(engine::Scene& scene) {
    BuildSystems(scene);
    GameObject& loading{W::Canvas(scene, "LoadingCanvas", LoadingOverlayOrder)};
    UIBuild::BuildSceneLoader(loading);
}

void FirstScene::BuildSystems(engine::Scene& scene) {
    if (engine::AutomationDriver* driver = engine::AutomationDriver::Current()) {
        SceneCommands::Register(*driver);
    }
    // Created first, so that its frame settings and build variant are in place when the others wake.
    GameObject::Create("ApplicationManager", scene)->AddComponent<ApplicationManager>();

    GameObject* systems{GameObject::Create("PersistentSystemsParent", scene)};
    // Added before anything below it, so that a second parent removes its copies before they wake.
    systems->AddComponent<PersistentSystemsParent>();
    AddTextHandler(*systems);
    UIBuild::AddUIReference(systems);

    GameObject* headband{GameObject::Create("HeadbandSystems", systems)};
    headband->SetActive(false);
    AddHeadbandSystems(headband);
    AddSaveSystems(*systems);
    AddPermissions(*systems, *headband);
    BuildOverlay(*systems);

    GameObject::Create("LandScapeLock", scene)->AddComponent<LandScapeLock>();
}

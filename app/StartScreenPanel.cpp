/*
 * Picks the main scene by device type, loads it in place of the current one, and turns the Escape
 * key into a quit question.
 */
#include "app/StartScreenPanel.h"

#include "app/ApplicationManager.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/Input.h"
#include "engine/gui/KeyCode.h"
#include "platform/common/PlatformServices.h"
#include "ui/PopUpPanel.h"

std::string StartScreenPanel::MainScene() {
    const ApplicationManager* manager{ApplicationManager::instance()};
    // Both branches end in the same static rule on the same screen; the second one lets the choice
    // work before a manager exists.
    const bool phone{manager != nullptr ? manager->IsMobilePhone()
                                        : ApplicationManager::IsMobilePhone(platform::PlatformServices::Screen())};
    return phone ? std::string{MainSceneName} + PhoneSceneSuffix : std::string{MainSceneName};
}

void StartScreenPanel::GoToMainScene() { engine::SceneManager::LoadScene(MainScene(), engine::LoadSceneMode::Single); }

void StartScreenPanel::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        return;
    }
    // Without a pop-up panel the key press has no effect.
    if (PopUpPanel* popUp = PopUpPanel::instance()) {
        // OK quits (the dialog hides first); cancel only hides the dialog.
        popUp->ShowPopUp_TwoButtons(
            {}, QuitMessageKey, [] { engine::Application::Quit(); }, {}, true, false);
    }
}

/*
 * Opens, closes and reports the page through its UIObject, and keeps the backdrop in step with the
 * player; a missing panel or backdrop is simply skipped.
 */
#include "scenes/GuideScreenPage.h"

#include "engine/core/GameObject.h"
#include "engine/gui/Input.h"
#include "ui/PopUpPanel.h"

void GuideScreenPage::Open() {
    if (UIObject* p = panel.get()) {
        p->SetActive(true);
    }
}

void GuideScreenPage::Close() {
    if (UIObject* p = panel.get()) {
        p->SetActive(false);
    }
}

bool GuideScreenPage::IsOpen() const {
    const UIObject* p = panel.get();
    return p != nullptr && p->gameObject().activeSelf();
}

void GuideScreenPage::Update() {
    const PopUpPanel* popUp = PopUpPanel::instance();
    // While a popup is up, Escape leaves the page open.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && IsOpen() &&
        (popUp == nullptr || !popUp->GetPopupStatus())) {
        Close();
    }
}

void GuideScreenPage::LateUpdate() {
    if (engine::GameObject* backdrop = fullScreenBackdrop.get()) {
        const bool fullScreen{player && player->B_isFullScreen};
        // SetActive is called only on a change, not every frame.
        if (backdrop->activeSelf() != fullScreen) {
            backdrop->SetActive(fullScreen);
        }
    }
}

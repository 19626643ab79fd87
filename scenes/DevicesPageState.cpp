/*
 * Polls the menu and the Bluetooth manager on each Update and redraws the page only when an answer
 * differs from the one last shown. The last shown values are ints that start at -1, which matches
 * neither 0 nor 1, so the first pass applies both states in full. A language change goes through
 * Relabel, which puts the Bluetooth value back to -1 and leaves the new word to the next Update.
 */
#include "scenes/DevicesPageState.h"

#include "connection/KelvaraMenu.h"
#include "engine/core/BoundMethod.h"
#include "engine/gui/Text.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "scenes/DevicesScreen.h"

void DevicesPageState::Update() {
    const auto* owner = dynamic_cast<const KelvaraMenu*>(menu.get());
    // An empty reference or another type of behaviour gives a null owner, and the page then counts
    // as having cards.
    ShowEmpty(owner != nullptr && !owner->HasSavedCards());
    const HBX_Manager* manager{HBX_Manager::instance()};
    ShowBluetooth(manager != nullptr && manager->IsBluetoothEnabled());
}

void DevicesPageState::ShowEmpty(bool empty) {
    empty_ = empty;
    if (shownEmpty_ == static_cast<int>(empty)) {
        return;
    }
    shownEmpty_ = static_cast<int>(empty);
    if (engine::GameObject* section = savedSection.get()) {
        section->SetActive(!empty);
    }
    if (engine::GameObject* help = emptyHelp.get()) {
        help->SetActive(empty);
    }
    if (engine::RectTransform* panel = addPanel.get()) {
        panel->anchorMin = empty ? aloneAnchorMin : besideAnchorMin;
        panel->anchorMax = empty ? aloneAnchorMax : besideAnchorMax;
    }
}

void DevicesPageState::ShowBluetooth(bool on) {
    if (shownBluetooth_ == static_cast<int>(on)) {
        return;
    }
    shownBluetooth_ = static_cast<int>(on);
    if (engine::Image* icon = bluetoothIcon.get()) {
        icon->sprite = on ? DevicesScreen::kBluetoothOnPicture : DevicesScreen::kBluetoothOffPicture;
    }
    engine::Text* text{bluetoothText.get()};
    const TextHandler* handler{TextHandler::instance()};
    if (text != nullptr) {
        const char* key{on ? kBluetoothOnKey : kBluetoothOffKey};
        // Without a text handler the key itself is shown, and the font stays as it was.
        text->SetText(handler != nullptr ? handler->GetLocalizedText(key) : key);
        if (handler != nullptr) {
            text->SetFont(handler->GetFontFor(handler->prefLanguage));
        }
    }
}

void DevicesPageState::OnEnable() {
    // subscribed_ keeps a repeated enable from binding Relabel twice.
    if (TextHandler* handler = TextHandler::instance(); handler != nullptr && !subscribed_) {
        handler->onLanguageSet += engine::Bind(this, &DevicesPageState::Relabel);
        subscribed_ = true;
    }
}

void DevicesPageState::OnDisable() {
    if (TextHandler* handler = TextHandler::instance(); handler != nullptr && subscribed_) {
        handler->onLanguageSet -= engine::Bind(this, &DevicesPageState::Relabel);
    }
    subscribed_ = false;
}

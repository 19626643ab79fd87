/*
 * Runs a panel of language buttons: Start collects them, and a click records the clicked button's
 * language, refreshes which buttons can be pressed and hands the choice to TextHandler.
 * currentSelectedLanguage is the state these steps share; OnEnable overwrites it from the handler,
 * so a change made elsewhere shows when the panel is next enabled.
 */
#include "localization/LanguageSettings.h"

#include "engine/core/Log.h"
#include "localization/LanguageButton.h"
#include "localization/TextHandler.h"

namespace {

constexpr float kPanelEnableDelaySeconds{0.6F};

}  // namespace

void LanguageSettings::Start() {
    buttons.clear();
    if (engine::GameObject* parent = buttonsParent.get()) {
        for (engine::GameObject* child : parent->children()) {
            // Only direct children are looked at; a button nested deeper gets no listener and is
            // not refreshed.
            auto* button = child->GetComponent<engine::Button>();
            if (button == nullptr) {
                continue;
            }
            engine::WeakRef<engine::Button> weak{button};
            engine::WeakRef<LanguageSettings> self{this};
            // Both are weak: a click after the panel or the button is gone does nothing.
            button->onClick.AddListener([self, weak] {
                if (LanguageSettings* settings = self.get(); settings != nullptr && weak) {
                    settings->OnLanguageButton(*weak.get());
                }
            });
            buttons.push_back(weak);
        }
    }
    // An OnEnable that ran before the list was filled had no buttons to update, so their state is
    // set here too.
    UpdateLanguageButtons();
}

void LanguageSettings::OnEnable() {
    // Without a handler the previous selection stands, which is EN at first.
    if (const TextHandler* handler = TextHandler::instance()) {
        currentSelectedLanguage = handler->GetLanguage();
    }
    UpdateLanguageButtons();
}

void LanguageSettings::OnLanguageButton(engine::Button& button) {
    const auto* language = button.gameObject().GetComponent<LanguageButton>();
    if (language == nullptr) {
        return;
    }
    currentSelectedLanguage = language->GetLanguage();
    UpdateLanguageButtons();
    ApplyLanguage();
}

void LanguageSettings::ApplyLanguage() {
    if (TextHandler* handler = TextHandler::instance()) {
        handler->SetLanguage(currentSelectedLanguage);
        engine::Log::Info(std::string{kAppliedLog} + ToString(currentSelectedLanguage));
    }
}

void LanguageSettings::UpdateLanguageButtons() {
    for (const auto& weak : buttons) {
        engine::Button* button{weak.get()};
        if (button == nullptr) {
            continue;
        }
        if (const auto* language = button->gameObject().GetComponent<LanguageButton>()) {
            // With KR selected, a KR button is disabled and an EN button enabled. A button without
            // a LanguageButton keeps its state.
            button->interactable = language->GetLanguage() != currentSelectedLanguage;
        }
    }
}

void LanguageSettings::GoToLanguagePanel() {
    if (setDevicesPageActive) {
        setDevicesPageActive(false);
    }
    if (delayEnablePanel) {
        delayEnablePanel(kPanelEnableDelaySeconds);
    } else {
        // Without the hook the panel appears at once instead of after 0.6 s.
        gameObject().SetActive(true);
    }
}

void LanguageSettings::BackToKelvaraMenu() {
    if (setDevicesPageActive) {
        setDevicesPageActive(true);
    }
    gameObject().SetActive(false);
}

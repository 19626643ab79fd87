/*
 * Compares the stored language with the text handler's and sets the check and the background to
 * match. OnEnable subscribes Refresh to language changes and also calls it directly, which catches
 * up with a change made while the component was disabled.
 */
#include "scenes/LanguagePanelMark.h"

#include "engine/core/BoundMethod.h"
#include "localization/TextHandler.h"

void LanguagePanelMark::OnEnable() {
    if (TextHandler* handler = TextHandler::instance(); handler != nullptr && !subscribed_) {
        // Removed in OnDisable, so the bound member never outlives this component.
        handler->onLanguageSet += engine::Bind(this, &LanguagePanelMark::Refresh);
        // Stays false when there is no handler, so a later OnEnable tries again.
        subscribed_ = true;
    }
    Refresh();
}

void LanguagePanelMark::OnDisable() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    if (TextHandler* handler = TextHandler::instance()) {
        handler->onLanguageSet -= engine::Bind(this, &LanguagePanelMark::Refresh);
    }
}

void LanguagePanelMark::Refresh() {
    const TextHandler* handler{TextHandler::instance()};
    // Without a handler no language counts as current, and the button is drawn plain.
    const bool current{handler != nullptr && handler->GetLanguage() == language};
    if (engine::GameObject* mark = check.get()) {
        mark->SetActive(current);
    }
    if (engine::Image* image = background.get()) {
        image->color = current ? markedColor : plainColor;
    }
}

/*
 * Puts the translated text of a key, with its prefix and suffix, and the matching font on a text
 * element. Refresh does all the work and runs on enabling, on a new key and on language changes.
 * The handler is fetched anew for each use, so none is kept between calls.
 */
#include "localization/LocalizedLabel.h"

#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Text.h"
#include "localization/TextHandler.h"

std::string LocalizedLabel::Lookup(const std::string& key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(key);
    }
    return key;
}

std::string LocalizedLabel::CurrentFont() {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetFontFor(handler->prefLanguage);
    }
    return std::string{engine::FontKeys::Default};
}

void LocalizedLabel::SetKey(std::string key) {
    messageKey = std::move(key);
    Refresh();
}

void LocalizedLabel::Refresh() {
    engine::Text* text{target ? target.get() : gameObject().GetComponent<engine::Text>()};
    // An empty key leaves the element's own text and font untouched.
    if (text == nullptr || messageKey.empty()) {
        return;
    }
    text->SetText(prefix + Lookup(messageKey) + suffix);
    text->SetFont(CurrentFont());
}

void LocalizedLabel::OnEnable() {
    // Runs whether or not a handler exists; without one, Lookup returns the key itself and
    // CurrentFont the default font.
    Refresh();
    if (TextHandler* handler = TextHandler::instance()) {
        // Removed in OnDisable, so the bound member never outlives this label.
        handler->onLanguageSet += engine::Bind(this, &LocalizedLabel::Refresh);
        subscribed_ = true;
    }
}

void LocalizedLabel::OnDisable() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    if (TextHandler* handler = TextHandler::instance()) {
        handler->onLanguageSet -= engine::Bind(this, &LocalizedLabel::Refresh);
    }
}

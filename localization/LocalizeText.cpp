/*
 * Keeps a text element in step with the current language. Start and OnEnable find the handler and
 * subscribe UpdateText to its language event, and OnDestroy unsubscribes. UpdateText is the
 * centre: it sets the font through modFont, then looks up the key, applies replacement, prefix and
 * suffix, and writes the result. The size recorded in Awake is the base for each font update, so
 * later size changes on the element do not accumulate.
 */
#include "localization/LocalizeText.h"

#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/InputField.h"
#include "engine/render/TextMeasurer.h"
#include "localization/Constants.h"
#include "localization/TextHandler.h"
#include "runtime/Strings.h"

namespace {

constexpr double kThaiFontDelaySeconds{0.1};

}  // namespace

std::string LocalizeText::Lookup(const std::string& key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(key);
    }
    return key;
}

std::string LocalizeText::CurrentFont() {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetFontFor(handler->prefLanguage);
    }
    return std::string{engine::FontKeys::Default};
}

engine::Text* LocalizeText::Element() const {
    // target wins while it is alive; otherwise the element on this component's own object is used,
    // which may be null.
    return target ? target.get() : gameObject().GetComponent<engine::Text>();
}

void LocalizeText::Awake() {
    if (const engine::Text* text = Element()) {
        initialFontsize_ = text->fontSize();
    }
}

void LocalizeText::Subscribe() {
    TextHandler* handler{handler_.get()};
    // Both Start and OnEnable come through here, and the flag keeps UpdateText from being added
    // twice.
    if (subscribed_ || handler == nullptr) {
        return;
    }
    // Removed in OnDestroy, so the bound member never outlives this component.
    handler->onLanguageSet += engine::Bind(this, &LocalizeText::UpdateText);
    subscribed_ = true;
}

void LocalizeText::Start() {
    startedOnce_ = true;
    handler_ = TextHandler::instance();
    Subscribe();
}

void LocalizeText::OnEnable() {
    handler_ = TextHandler::instance();
    if (startedOnce_) {
        // A text that met no handler at its first frame listens from the first enabling that finds one.
        Subscribe();
    }
    if (Element() == nullptr) {
        return;
    }
    UpdateText();
    // The second refresh picks up changes made later in this frame, such as a new key or a handler
    // that has only now appeared.
    StartTask(RefreshAtEndOfFrame());
}

void LocalizeText::OnDestroy() {
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    if (TextHandler* handler = handler_.get()) {
        // The removal must name the same object and member as the binding in Subscribe, or the
        // handler would keep calling a destroyed component.
        handler->onLanguageSet -= engine::Bind(this, &LocalizeText::UpdateText);
    }
}

engine::Task LocalizeText::RefreshAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    UpdateText();
}

void LocalizeText::UpdateText() {
    engine::Text* text{Element()};
    if (text == nullptr || !isActiveAndEnabled()) {
        return;
    }
    if (!handler_) {
        // A handler found here serves this refresh but is not subscribed to; that is left to Start
        // and OnEnable.
        handler_ = TextHandler::instance();
    }
    const TextHandler* handler{handler_.get()};
    if (handler == nullptr) {
        // Before any tables exist a key shows itself, as a lookup does then.
        if (!messageKey.empty()) {
            text->SetText(prefix + messageKey + suffix);
        }
        return;
    }
    if (overwriteFont) {
        modFont();
    }
    if (!messageKey.empty()) {
        std::string shown{handler->GetLocalizedText(messageKey, messageType)};
        // Replacement comes before the prefix and suffix are joined on, so those are left
        // untouched. With replaceText "{0}" and replacedText "5", "Level {0}" becomes "Level 5".
        if (!replaceText.empty() && !replacedText.empty() && !shown.empty()) {
            shown = runtime::Replace(shown, replaceText, replacedText);
        }
        shown = prefix + shown + suffix;
        if (b_input) {
            if (auto* input = gameObject().GetComponent<engine::InputField>()) {
                input->SetTextWithoutNotify(shown);
            }
        }
        text->SetText(std::move(shown));
    }
    if (allCaps) {
        // This works on whatever the element now shows, so prefix and suffix are capitalised too,
        // and so is existing text when messageKey is empty.
        text->SetText(runtime::ToUpperInvariant(text->text()));
    }
}

void LocalizeText::UpdateKey(std::string key) {
    messageKey = std::move(key);
    UpdateText();
}

void LocalizeText::ClearKey() {
    messageKey.clear();
    if (engine::Text* text = Element()) {
        text->SetText({});
    }
}

void LocalizeText::SetFont(engine::Text& text, const std::string& fontKey) const {
    // A face the machine lacks would draw an empty frame: the default face shows the text instead. The missing
    // face is reported once per name.
    engine::GuiSystem* gui{engine::GuiSystem::TryCurrent()};
    const TextHandler* handler{handler_.get()};
    // The swap needs a default face that is itself available; failing that, the requested key is
    // set as it is.
    if (gui != nullptr && handler != nullptr && !gui->textMeasurer().HasFont(fontKey) &&
        gui->textMeasurer().HasFont(handler->defaultFont)) {
        gui->ReportMissingFont(fontKey);
        text.SetFont(handler->defaultFont);
        return;
    }
    text.SetFont(fontKey);
}

void LocalizeText::modFont() {
    const TextHandler* handler{handler_.get()};
    engine::Text* text{Element()};
    if (handler == nullptr || text == nullptr) {
        return;
    }
    const Language language{handler->GetLanguage()};
    // The offset is added to the recorded size, not the current one: for Thai an initial 30 gives
    // 29 on each call, until SwitchToThaiFont sets 30 again.
    const int adjusted{initialFontsize_ + Constants::FontSizeAdjustment(language)};
    if (adjusted != text->fontSize()) {
        text->SetFontSize(adjusted);
    }
    if (language == Language::TH) {
        // Dropping the pending switch restarts the wait, so repeated refreshes, such as the two
        // from OnEnable, do not stack up tasks.
        StopTask(thaiTask_);
        thaiTask_ = StartTask(SwitchToThaiFont());
    } else {
        CheckLanguage();
    }
    // For Thai this is raised before the delayed face change, so listeners still see the earlier
    // face and the adjusted size.
    e_OnModFont.Invoke();
}

engine::Task LocalizeText::SwitchToThaiFont() {
    co_await engine::Seconds{kThaiFontDelaySeconds};
    // Both are fetched anew after the wait, because the handler or the element may have gone in
    // the meantime.
    const TextHandler* handler{handler_.get()};
    engine::Text* text{Element()};
    if (handler == nullptr || text == nullptr) {
        co_return;
    }
    SetFont(*text, handler->GetThaiFont());
    text->SetFontSize(initialFontsize_);
}

void LocalizeText::CheckLanguage() {
    const TextHandler* handler{handler_.get()};
    engine::Text* text{Element()};
    if (handler == nullptr || text == nullptr) {
        return;
    }
    // SetFont may put the handler's defaultFont in place of this face, and the size is restored
    // either way.
    SetFont(*text, handler->GetDefaultFont());
    text->SetFontSize(initialFontsize_);
}

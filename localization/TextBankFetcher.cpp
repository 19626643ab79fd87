/*
 * Shows a text bank's entry on a text element and then settles the layout around it. Each enabling
 * starts a task that calls UpdateText at the end of the frame and, after a delay, sets the spacing
 * of a vertical layout group on the parent. UpdateText applies the font size, then the text, then
 * capitals, and rebuilds the layout last so that it measures the final content.
 */
#include "localization/TextBankFetcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/TaskWaits.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutRebuilder.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Text.h"
#include "localization/Constants.h"
#include "localization/TextHandler.h"
#include "runtime/Strings.h"

namespace {

constexpr double kSpacingDelaySeconds{0.7};
constexpr float kSettledSpacing{15.0F};

void RebuildLayout(engine::GameObject& object) {
    if (auto* rect = object.GetComponent<engine::RectTransform>()) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

}  // namespace

// The size noted here is the base for later adjustments.
void TextBankFetcher::Awake() {
    if (const auto* text = gameObject().GetComponent<engine::Text>()) {
        initialFontsize = text->fontSize();
    }
}

void TextBankFetcher::OnEnable() {
    // Without a text element there is nothing to show, so the parent's spacing is left alone too.
    if (gameObject().GetComponent<engine::Text>() != nullptr) {
        StartTask(FetchAtEndOfFrame());
    }
}

engine::Task TextBankFetcher::FetchAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    UpdateText();
    co_await engine::Seconds{kSpacingDelaySeconds};
    engine::GameObject* parent{gameObject().parent()};
    if (parent == nullptr) {
        co_return;
    }
    if (auto* group = parent->GetComponent<engine::VerticalLayoutGroup>()) {
        group->spacing = kSettledSpacing;
        RebuildLayout(*parent);
    }
}

void TextBankFetcher::UpdateText() {
    auto* text = gameObject().GetComponent<engine::Text>();
    if (text == nullptr) {
        return;
    }
    if (overwriteFont) {
        const TextHandler* handler{TextHandler::instance()};
        const Language language{handler != nullptr ? handler->GetLanguage() : Language::NONE};
        // Starts from the noted size, not the current one, so repeated updates do not add up: a
        // base of 20 with an adjustment of -2 stays at 18.
        const int adjusted{initialFontsize + Constants::FontSizeAdjustment(language)};
        if (adjusted != text->fontSize()) {
            text->SetFontSize(adjusted);
        }
    }
    TextBank* bank{textBank.get()};
    if (!messageKey.empty() && bank != nullptr) {
        std::string shown{bank->GetLocalizedText(messageKey)};
        // Both strings must be filled, so a placeholder cannot be replaced by nothing; it stays
        // visible until replacedText is set.
        if (!replaceText.empty() && !replacedText.empty() && !shown.empty()) {
            shown = runtime::Replace(shown, replaceText, replacedText);
        }
        text->SetText(std::move(shown));
    }
    // Works on whatever the element now shows, so it also capitalizes the scene's own text when
    // there is no key or bank. Coming after the replacement, it covers the inserted words as well.
    if (allCaps) {
        text->SetText(runtime::ToUpperInvariant(text->text()));
    }
    RebuildLayout(gameObject());
}

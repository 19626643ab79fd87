/*
 * Serves texts from a component's own per-language assets. UpdateDictionary loads one asset into
 * messageLookup, and GetLocalizedText compares the current language with languageBeingUsed to
 * reload on demand, so no subscription to language changes is needed.
 */
#include "localization/TextBank.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "localization/TextHandler.h"

Language TextBank::CurrentLanguage() {
    const TextHandler* handler{TextHandler::instance()};
    return handler != nullptr ? handler->GetLanguage() : Language::EN;
}

void TextBank::Start() { UpdateDictionary(); }

void TextBank::UpdateDictionary() {
    // Recorded before loading and even when loading fails, so a missing asset is reported once per
    // language change and not on each lookup.
    languageBeingUsed = CurrentLanguage();
    if (sourceTextAssets.empty()) {
        return;
    }
    const std::size_t position{static_cast<std::size_t>(std::max(static_cast<int>(languageBeingUsed) - 1, 0))};
    std::shared_ptr<const TextAsset> asset{position < sourceTextAssets.size() ? sourceTextAssets[position] : nullptr};
    if (!asset) {
        asset = sourceTextAssets.front();
        if (!asset) {
            engine::Log::Error("Text bank " + gameObject().name() + " has no " + ToString(languageBeingUsed) +
                               " and no EN texts");
            // Without this, lookups would go on returning texts of the previous language; now they
            // return the key.
            messageLookup.clear();
            return;
        }
        engine::Log::Error("Text bank " + gameObject().name() + " has no " + ToString(languageBeingUsed) +
                           " texts; its EN texts are used");
    }
    // Filling a fresh table keeps keys of the previous language from surviving the swap.
    TextTableReader::Table table;
    lineCount = TextTableReader::ReadBankAsset(asset->name, asset->text, table);
    messageLookup = std::move(table);
}

std::string TextBank::GetLocalizedText(std::string_view messageKey) {
    if (CurrentLanguage() != languageBeingUsed) {
        UpdateDictionary();
    }
    const auto it{messageLookup.find(std::string{messageKey})};
    return TextTableReader::Present(it != messageLookup.end() ? std::string_view{it->second} : messageKey,
                                    CurrentLanguage());
}

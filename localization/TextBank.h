#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "localization/Language.h"
#include "localization/TextAsset.h"
#include "localization/TextTableReader.h"

// A small text table of one component, from its own per-language assets (position = language - 1), in the
// text handler's current language. It loads on its first frame and again on the first lookup after the
// language has changed. Main thread only.
class TextBank final : public engine::Behaviour {
public:
    // Scene data.
    std::vector<std::shared_ptr<const TextAsset>> sourceTextAssets;

    TextTableReader::Table messageLookup;
    int lineCount{0};
    Language languageBeingUsed{Language::NONE};

    void UpdateDictionary();
    // The key's text in the current language, or the key itself, shown as the text handler shows texts.
    std::string GetLocalizedText(std::string_view messageKey);

protected:
    void Start() override;

private:
    static Language CurrentLanguage();
};

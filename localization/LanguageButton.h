#pragma once

#include "engine/core/Behaviour.h"
#include "localization/Language.h"

// Marks a button of the language panel with the language it chooses. Main thread only.
class LanguageButton final : public engine::Behaviour {
public:
    // Scene data.
    Language language{Language::EN};

    Language GetLanguage() const { return language; }
};

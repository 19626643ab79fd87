#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "localization/Language.h"

// The desktop's language and its mapping to the app's languages. The desktop's setting is read from the
// environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first one set and not empty; the first entry of
// LANGUAGE's list), through a provider that tests replace. Main thread only.
class SystemLanguage {
public:
    SystemLanguage() = delete;

    using Provider = std::function<std::string()>;

    // The locale text of the desktop ("th_TH.UTF-8"), or empty.
    static std::string Read();
    // Replaces the provider; an empty one restores the environment.
    static void SetProvider(Provider provider);

    // Maps a locale text to a language: Chinese (zh, zh_CN, zh_SG, zh_Hans) to CN, Traditional Chinese (zh_TW,
    // zh_HK, zh_MO, zh_Hant) to ZH_TW, ja JP, ko KR, th TH, de DE, hu HU, es ES, tr TR, pl PL, id (or the old
    // "in") ID; every other language, English and Vietnamese included, to EN.
    static Language FromLocale(std::string_view locale);
    // FromLocale(Read()).
    static Language Detect();

    // The environment's value, as the default provider reads it.
    static std::string FromEnvironment();
};

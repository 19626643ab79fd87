#pragma once

#include <optional>
#include <string>
#include <string_view>

// The fourteen languages of the app. The number is also the column of a custom text file and, minus one, the
// position of a language's asset in every per-language list.
enum class Language {
    NONE = 0,
    EN = 1,
    CN = 2,
    JP = 3,
    KR = 4,
    ZH_TW = 5,
    TH = 6,
    DE = 7,
    HU = 8,
    ES = 9,
    TR = 10,
    PL = 11,
    ID = 12,
    MY = 13,
    VN = 14,
};

inline constexpr int LanguageCount{14};

// The member name ("EN", "ZH_TW"); the number as text for a value outside the enumeration.
std::string ToString(Language language);
// The language of a member name, exactly as spelled.
std::optional<Language> LanguageFromName(std::string_view name);
// The language of a number 0..14.
std::optional<Language> LanguageFromValue(long long value);

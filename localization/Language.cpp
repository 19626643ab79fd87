/*
 * Converts both language enumerations to text, and names or numbers back to Language. The tables
 * are indexed by enumerator value, so their order must follow the enums.
 */
#include "localization/Language.h"

#include <array>

#include "localization/Language_Long.h"

namespace {

// The extra slot is for the zero entry. A name left out of the list would still compile and leave
// an empty string at the end.
constexpr std::array<std::string_view, LanguageCount + 1> kNames{"NONE", "EN", "CN", "JP", "KR", "ZH_TW", "TH", "DE",
                                                                 "HU",   "ES", "TR", "PL", "ID", "MY",    "VN"};

constexpr std::array<std::string_view, LanguageCount + 1> kLongNames{
    "None",      "English", "SimplifiedChinese", "Japanese", "Korean",     "TraditionalChinese", "Thai",      "German",
    "Hungarian", "Spanish", "Turkish",           "Polish",   "Indonesian", "Malaysian",          "Vietnamese"};

}  // namespace

std::string ToString(Language language) {
    const auto value{static_cast<int>(language)};
    // LanguageCount itself is a valid value: 14 gives "VN", while 15 comes back as "15".
    if (value < 0 || value > LanguageCount) {
        return std::to_string(value);
    }
    return std::string{kNames[static_cast<std::size_t>(value)]};
}

std::string ToString(Language_Long language) {
    const auto value{static_cast<int>(language)};
    if (value < 0 || value > LanguageCount) {
        return std::to_string(value);
    }
    return std::string{kLongNames[static_cast<std::size_t>(value)]};
}

std::optional<Language> LanguageFromName(std::string_view name) {
    for (std::size_t i{0}; i < kNames.size(); ++i) {
        // The index doubles as the enum value: "KR" matches at 4, while "kr" matches nothing.
        if (kNames[i] == name) {
            return static_cast<Language>(i);
        }
    }
    return std::nullopt;
}

std::optional<Language> LanguageFromValue(long long value) {
    if (value < 0 || value > LanguageCount) {
        return std::nullopt;
    }
    return static_cast<Language>(value);
}

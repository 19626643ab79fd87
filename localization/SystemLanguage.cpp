/*
 * Turns the desktop's locale setting into one of the app's languages. Detect chains Read, which
 * asks the provider or the environment, with FromLocale, which splits the text into parts and
 * matches them. The provider is the one piece of shared state, and nothing is cached, so a new
 * provider takes effect on the next call.
 */
#include "localization/SystemLanguage.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "runtime/Strings.h"

namespace {

// A local static is built on first use, so setting a provider works even during static
// initialization.
SystemLanguage::Provider& CurrentProvider() {
    static SystemLanguage::Provider provider;
    return provider;
}

}  // namespace

std::string SystemLanguage::FromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value{std::getenv(name)};
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string text{value};
        // LANGUAGE is a priority list ("th:en").
        if (const auto colon{text.find(':')}; colon != std::string::npos) {
            text.resize(colon);
        }
        // A list with an empty first entry, such as ":en", is cut to nothing, and the search goes
        // on to the next variable.
        if (!text.empty()) {
            return text;
        }
    }
    return {};
}

std::string SystemLanguage::Read() {
    const Provider& provider{CurrentProvider()};
    return provider ? provider() : FromEnvironment();
}

void SystemLanguage::SetProvider(Provider provider) { CurrentProvider() = std::move(provider); }

Language SystemLanguage::FromLocale(std::string_view locale) {
    // "zh_TW.UTF-8@modifier" and "zh-Hant-TW" alike: language, then script or region parts.
    const std::size_t end{locale.find_first_of(".@")};
    const std::string_view name{locale.substr(0, end)};
    std::vector<std::string> parts{runtime::SplitAny(name, "_-")};
    if (parts.empty()) {
        return Language::EN;
    }
    for (std::string& part : parts) {
        part = runtime::ToLowerInvariant(part);
    }
    const std::string& language{parts[0]};
    if (language == "zh") {
        // The first deciding part wins, so "zh-Hans-HK" is CN although "hk" follows, while "zh_HK"
        // is ZH_TW. Parts that decide nothing, as in "zh_SG", fall through to CN.
        for (std::size_t i{1}; i < parts.size(); ++i) {
            if (parts[i] == "hant" || parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") {
                return Language::ZH_TW;
            }
            if (parts[i] == "hans") {
                return Language::CN;
            }
        }
        return Language::CN;
    }
    static const std::pair<const char*, Language> kLanguages[] = {
        {"ja", Language::JP}, {"ko", Language::KR}, {"th", Language::TH}, {"de", Language::DE}, {"hu", Language::HU},
        {"es", Language::ES}, {"tr", Language::TR}, {"pl", Language::PL}, {"id", Language::ID}, {"in", Language::ID}};
    // The whole language part must match, so a longer code that merely starts with "de" is not
    // German and ends as EN.
    for (const auto& [code, value] : kLanguages) {
        if (language == code) {
            return value;
        }
    }
    return Language::EN;
}

Language SystemLanguage::Detect() { return FromLocale(Read()); }

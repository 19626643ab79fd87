/*
 * Checks how a locale text becomes one of the app's languages and where that text is taken from.
 * The first test feeds locale texts straight to the mapping. The second sets the process's
 * environment variables and then a provider, so it must put both back for the tests that run after
 * it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "localization/SystemLanguage.h"

namespace {

// For Chinese the script or region decides: TW, HK or Hant gives ZH_TW, anything else listed gives
// CN. Vietnamese and Malay give English although the app has VN and MY.
TEST(SystemLanguageTest, LocaleTextsMapToTheAppsLanguages) {
    static const struct {
        const char* locale;
        Language language;
    } cases[] = {
        {"th_TH.UTF-8", Language::TH},
        {"zh_TW", Language::ZH_TW},
        {"zh_Hant", Language::ZH_TW},
        {"zh-Hant-HK", Language::ZH_TW},
        {"zh_HK.UTF-8", Language::ZH_TW},
        {"zh_CN.UTF-8", Language::CN},
        {"zh", Language::CN},
        {"zh_Hans_SG", Language::CN},
        {"ja_JP.UTF-8", Language::JP},
        {"ko_KR", Language::KR},
        {"de_AT@euro", Language::DE},
        {"hu_HU", Language::HU},
        {"es_MX", Language::ES},
        {"tr_TR", Language::TR},
        {"pl_PL", Language::PL},
        {"id_ID", Language::ID},
        {"vi_VN", Language::EN},
        {"ms_MY", Language::EN},
        {"en_GB.UTF-8", Language::EN},
        {"C.UTF-8", Language::EN},
        {"", Language::EN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(SystemLanguage::FromLocale(c.locale), c.language);
    }
}

TEST(SystemLanguageTest, EnvironmentIsReadInItsOrder) {
    const auto keep = [](const char* name) {
        const char* value{std::getenv(name)};
        // "\x01" marks a variable that was not set, to tell it from one set to an empty text.
        return value == nullptr ? std::string{"\x01"} : std::string{value};
    };
    const std::string saved[] = {keep("LANGUAGE"), keep("LC_ALL"), keep("LC_MESSAGES"), keep("LANG")};
    setenv("LANGUAGE", "", 1);
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::Detect(), Language::KR) << "an empty LANGUAGE is passed over";
    setenv("LANGUAGE", "th:en", 1);
    // LANGUAGE may hold a list separated by colons; its first entry is taken.
    EXPECT_EQ(SystemLanguage::Read(), "th");
    // The provider wins over the environment, where LANGUAGE still says Thai.
    SystemLanguage::SetProvider([] { return std::string{"ja_JP"}; });
    EXPECT_EQ(SystemLanguage::Detect(), Language::JP);
    // An empty provider removes the one above, so it can't leak into later tests.
    SystemLanguage::SetProvider({});
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (std::size_t i{0}; i < 4; ++i) {
        if (saved[i] == "\x01") {
            unsetenv(names[i]);
        } else {
            setenv(names[i], saved[i].c_str(), 1);
        }
    }
}

}  // namespace

// Feeds arbitrary texts as the desktop's locale variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, split at NULs).
// Every locale maps to one of the fourteen languages, and detection from the environment maps the variable it
// reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "localization/SystemLanguage.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string_view text = fuzzsupport::AsText(data, size);
    const Language direct = SystemLanguage::FromLocale(text);
    Require(static_cast<int>(direct) >= 1 && static_cast<int>(direct) <= LanguageCount);

    const auto parts = fuzzsupport::SplitAtNul(text, 4);
    static const char* const kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (std::size_t i = 0; i < 4; ++i) {
        if (i < parts.size()) {
            // A value holds no NUL: the split leaves any further NULs in the last piece, cut it there.
            const std::string value{parts[i].substr(0, parts[i].find('\0'))};
            ::setenv(kNames[i], value.c_str(), 1);
        } else {
            ::unsetenv(kNames[i]);
        }
    }
    SystemLanguage::SetProvider({});
    const std::string read = SystemLanguage::Read();
    Require(read == SystemLanguage::FromEnvironment());
    Require(SystemLanguage::Detect() == SystemLanguage::FromLocale(read));
    return 0;
}

// Feeds arbitrary texts as the desktop's locale variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, split at NULs).
// Every locale maps to one of the fourteen languages, and detection from the environment maps the variable it
// reads.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "localization/SystemLanguage.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string_view text = fuzzsupport::AsText(data, size);
    const Language direct = SystemLanguage::FromLocale(text);
    Require(static_cast<int>(direct) >= 1 && static_cast<int>(direct) <= LanguageCount);

    // setenv keeps every value it replaces, so a run of millions would grow without end: each variable is one
    // buffer handed to putenv once and rewritten in place. An empty value reads as a variable that is not set.
    static constexpr std::size_t kValueBytes = 1u << 17;
    static const char* const kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Never destroyed: the environment points into the buffers until the process has gone.
    static std::array<std::vector<char>, 4>& variables = *[] {
        auto* made = new std::array<std::vector<char>, 4>;
        for (std::size_t i = 0; i < made->size(); ++i) {
            std::vector<char>& buffer = (*made)[i];
            buffer.assign(std::strlen(kNames[i]) + 1 + kValueBytes + 1, '\0');
            std::memcpy(buffer.data(), kNames[i], std::strlen(kNames[i]));
            buffer[std::strlen(kNames[i])] = '=';
            ::putenv(buffer.data());
        }
        return made;
    }();
    const auto parts = fuzzsupport::SplitAtNul(text, 4);
    for (std::size_t i = 0; i < variables.size(); ++i) {
        // A value holds no NUL: the split leaves any further NULs in the last piece, cut it there.
        const std::string_view value = i < parts.size() ? parts[i].substr(0, parts[i].find('\0')) : std::string_view{};
        char* at = variables[i].data() + std::strlen(kNames[i]) + 1;
        const std::size_t length = std::min(value.size(), kValueBytes);
        if (length > 0) {
            std::memcpy(at, value.data(), length);
        }
        at[length] = '\0';
    }
    SystemLanguage::SetProvider({});
    const std::string read = SystemLanguage::Read();
    Require(read == SystemLanguage::FromEnvironment());
    Require(SystemLanguage::Detect() == SystemLanguage::FromLocale(read));
    return 0;
}

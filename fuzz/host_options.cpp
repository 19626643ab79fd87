// Feeds arbitrary arguments (split at NULs) to the program's command-line reader. Options that read must hold
// values the hosts can use.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/common/HostOptions.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    std::vector<std::string> arguments;
    std::string_view text = fuzzsupport::AsText(data, size);
    while (!text.empty()) {
        // Text up to the NUL becomes one argument and the NUL itself is skipped, so "a", NUL, NUL,
        // "b" gives "a", an empty argument and "b", while a NUL at the very end adds nothing after
        // it.
        const std::size_t nul = text.find('\0');
        arguments.emplace_back(text.substr(0, nul));
        text.remove_prefix(nul == std::string_view::npos ? text.size() : nul + 1);
    }
    const auto parsed = platform::HostOptions::Parse(arguments);
    // Parse answers with options or with the reason for refusing them, and a refusal must say why.
    if (const auto* reason = std::get_if<std::string>(&parsed)) {
        Require(!reason->empty());
        return 0;
    }
    const auto& options = std::get<platform::HostOptions>(parsed);
    Require(options.apiLevel >= 1);
    Require(!options.frames || *options.frames >= 0);
    // An infinity would pass the comparison with zero, hence the finiteness test.
    Require(!options.seconds || (std::isfinite(*options.seconds) && *options.seconds >= 0.0));
    return 0;
}

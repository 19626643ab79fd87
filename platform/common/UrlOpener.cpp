/*
 * Decides which addresses count as web addresses and provides the opener that only records them.
 * OpenUrl runs the check first, so a refused address is logged but never stored.
 */
#include "platform/common/UrlOpener.h"

#include <cctype>

#include "engine/core/Log.h"

namespace platform {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool UrlOpener::IsWebAddress(std::string_view address) {
    std::size_t rest{0};
    if (StartsWithIgnoreCase(address, "https://")) {
        rest = 8;
    } else if (StartsWithIgnoreCase(address, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // The unsigned value keeps bytes from 0x80 up out of the control range; a signed char
        // would make them negative and refuse them.
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    // A host must follow the scheme: "https://" alone or "https:///x" names none.
    return rest < address.size() && address[rest] != '/' && address[rest] != '?' && address[rest] != '#';
}

void UrlOpener::LogRefused(std::string_view address) {
    engine::Log::Warning(std::string{"Refusing to open an address that is not http or https: "}.append(address));
}

bool RecordingUrlOpener::OpenUrl(std::string_view address) {
    if (!IsWebAddress(address)) {
        LogRefused(address);
        return false;
    }
    engine::Log::Info(std::string{"Opening address "}.append(address));
    opened_.emplace_back(address);
    return true;
}

}  // namespace platform

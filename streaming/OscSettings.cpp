#include "streaming/OscSettings.h"

#include <arpa/inet.h>

#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace streaming {

namespace {

constexpr std::size_t kMaxHostLength{253};
constexpr std::size_t kMaxLabelLength{63};
constexpr int kMaxPort{65535};

bool IsIpAddress(const std::string& host) {
    std::array<unsigned char, 16> buffer{};
    return inet_pton(AF_INET, host.c_str(), buffer.data()) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buffer.data()) == 1;
}

bool IsHostName(std::string_view host) {
    std::size_t labelLength{0};
    for (std::size_t i{0}; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (labelLength == 0 || labelLength > kMaxLabelLength || host[i - 1] == '-' ||
                host[i - labelLength] == '-') {
                return false;
            }
            labelLength = 0;
            continue;
        }
        const auto c{static_cast<unsigned char>(host[i])};
        if (std::isalnum(c) == 0 && c != '-') {
            return false;
        }
        ++labelLength;
    }
    return true;
}

std::optional<int> ParsePort(std::string_view text) {
    int port{0};
    const char* end{text.data() + text.size()};
    const auto [ptr, ec] = std::from_chars(text.data(), end, port);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return port;
}

}  // namespace

bool OscSettings::IsValidHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) {
        return false;
    }
    return IsIpAddress(std::string{host}) || IsHostName(host);
}

std::optional<std::string_view> OscSettings::Problem() const {
    if (host.empty()) {
        return kHostEmptyKey;
    }
    if (!IsValidHost(host)) {
        return kHostInvalidKey;
    }
    if (port < 1 || port > kMaxPort) {
        return kPortOutOfRangeKey;
    }
    if (motionThresholdMilliG < 1 || motionThresholdMilliG > kMaxMotionThresholdMilliG) {
        return kThresholdOutOfRangeKey;
    }
    return std::nullopt;
}

OscSettings OscSettings::Load() {
    using engine::PlayerPrefs;
    const OscSettings defaults;
    OscSettings settings;
    settings.enabled = PlayerPrefs::GetInt(kEnabledKey, 0) != 0;
    settings.host = PlayerPrefs::GetString(kHostKey, defaults.host);
    settings.port = PlayerPrefs::GetInt(kPortKey, defaults.port);
    settings.motionThresholdMilliG = PlayerPrefs::GetInt(kMotionThresholdKey, defaults.motionThresholdMilliG);
    if (settings.host.empty() || !IsValidHost(settings.host)) {
        engine::Log::Warning("OSC: the stored host \"" + settings.host + "\" is not a host; using " + defaults.host);
        settings.host = defaults.host;
    }
    if (settings.port < 1 || settings.port > kMaxPort) {
        engine::Log::Warning("OSC: the stored port " + std::to_string(settings.port) + " is out of range; using " +
                             std::to_string(defaults.port));
        settings.port = defaults.port;
    }
    if (settings.motionThresholdMilliG < 1 || settings.motionThresholdMilliG > kMaxMotionThresholdMilliG) {
        engine::Log::Warning("OSC: the stored motion threshold " + std::to_string(settings.motionThresholdMilliG) +
                             " mg is out of range; using " + std::to_string(defaults.motionThresholdMilliG));
        settings.motionThresholdMilliG = defaults.motionThresholdMilliG;
    }
    return settings;
}

runtime::Result<void> OscSettings::Save() const {
    using engine::PlayerPrefs;
    if (const auto problem = Problem()) {
        return runtime::Error{std::string{*problem}};
    }
    for (auto result :
         {PlayerPrefs::TrySetInt(kEnabledKey, enabled ? 1 : 0), PlayerPrefs::TrySetString(kHostKey, host),
          PlayerPrefs::TrySetInt(kPortKey, port), PlayerPrefs::TrySetInt(kMotionThresholdKey, motionThresholdMilliG)}) {
        if (!result) {
            return result;
        }
    }
    return {};
}

runtime::Result<OscSettings> OscSettings::ParseTarget(std::string_view text, OscSettings base) {
    std::string_view host;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close{text.find(']')};
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            return runtime::Error{kAddressFormKey};
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const std::size_t colon{text.rfind(':')};
        if (colon == std::string_view::npos || text.find(':') != colon) {
            return runtime::Error{kAddressFormKey};
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    const auto number = ParsePort(port);
    if (!number) {
        return runtime::Error{host.empty() ? kHostEmptyKey : kPortOutOfRangeKey};
    }
    base.host = std::string{host};
    base.port = *number;
    base.enabled = true;
    if (const auto problem = base.Problem()) {
        return runtime::Error{std::string{*problem}};
    }
    return base;
}

}  // namespace streaming

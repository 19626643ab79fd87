#pragma once

// The password of the player-data archive. It is a setting: "archivePassword" in the JSON file
// "archive-settings.json" of the data folder, or the built-in default when that file is missing. The value is
// never written to the log; problems with the settings file are reported without it.

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime::archive {

class ArchivePasswordSetting {
public:
    static constexpr std::string_view kDefaultPassword = "Qorvintapule";
    static constexpr std::string_view kFileName = "archive-settings.json";
    static constexpr std::string_view kKey = "archivePassword";
    // The settings are a few lines of JSON; a larger file is not read.
    static constexpr std::size_t kMaxFileBytes = 64u << 10;

    // The password for the data folder. When the settings file exists but cannot be used (a folder or a device in
    // its place, a file too large, not JSON, no usable value), the default is returned and `problem` (when given)
    // says why.
    static std::string Load(const std::string& dataFolder, std::string* problem = nullptr);
};

}  // namespace runtime::archive

#include "runtime/archive/ArchivePasswordSetting.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace runtime::archive {

std::string ArchivePasswordSetting::Load(const std::string& dataFolder, std::string* problem) {
    const std::filesystem::path path = std::filesystem::path{dataFolder} / kFileName;
    const std::string fallback{kDefaultPassword};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return fallback;
    }
    const auto report = [&](std::string reason) {
        if (problem != nullptr) {
            *problem = std::string{kFileName} + ": " + std::move(reason) + "; the built-in password is used";
        }
        return fallback;
    };
    std::ifstream in{path, std::ios::binary};
    if (!in) {
        return report("cannot be read");
    }
    const std::string text{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    const nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        return report("is not a JSON object");
    }
    const auto it = settings.find(kKey);
    if (it == settings.end()) {
        return fallback;
    }
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        return report(std::string{"\""} + std::string{kKey} + "\" is not a non-empty text");
    }
    return it->get<std::string>();
}

}  // namespace runtime::archive

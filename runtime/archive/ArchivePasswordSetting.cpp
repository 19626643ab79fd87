/*
 * Reads the archive password from a JSON settings file in the data folder and falls back to the
 * built-in one when the file gives none.
 */
#include "runtime/archive/ArchivePasswordSetting.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "runtime/WholeFile.h"

namespace runtime::archive {

// A missing file or key is a normal case and leaves `problem` untouched; other failures describe
// themselves there if it is not null.
std::string ArchivePasswordSetting::Load(const std::string& dataFolder, std::string* problem) {
    const std::filesystem::path path = std::filesystem::path{dataFolder} / kFileName;
    const std::string fallback{kDefaultPassword};
    const auto report = [&](std::string reason) {
        if (problem != nullptr) {
            *problem = std::string{kFileName} + ": " + std::move(reason) + "; the built-in password is used";
        }
        return fallback;
    };
    WholeFile::Failure failure{WholeFile::Failure::None};
    const auto text = WholeFile::Read(path, kMaxFileBytes, &failure);
    if (!text) {
        if (failure == WholeFile::Failure::Missing) {
            return fallback;
        }
        // The reason names the file and its kind, never its contents.
        return report("cannot be read: " + text.error());
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // catches.
    const nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        return report("is not a JSON object");
    }
    const auto it = settings.find(kKey);
    if (it == settings.end()) {
        return fallback;
    }
    // The type test must come first, because get_ref throws on a value that is not a string.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        return report(std::string{"\""} + std::string{kKey} + "\" is not a non-empty text");
    }
    return it->get<std::string>();
}

}  // namespace runtime::archive

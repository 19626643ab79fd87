/*
 * Works out where the app's data and assets lie, trying environment variables first and falling
 * back step by step. The assets folder is settled in the constructor, the data folder only when
 * first read.
 */
#include "engine/core/ApplicationState.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr const char* kAppFolder = "kelvara";

// A variable set to an empty text counts as unset.
std::filesystem::path FromEnv(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? std::filesystem::path{value} : std::filesystem::path{};
}
}  // namespace

ApplicationState::ApplicationState() : assetsPath_{DefaultAssetsPath()} {}

std::filesystem::path ApplicationState::DefaultPersistentDataPath() {
    // A relative value is ignored, as it would make the folder depend on the working directory.
    if (auto xdg = FromEnv("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) {
        return xdg / kAppFolder;
    }
    if (auto home = FromEnv("HOME"); !home.empty()) {
        return home / ".local" / "share" / kAppFolder;
    }
    return std::filesystem::temp_directory_path() / kAppFolder;
}

std::filesystem::path ApplicationState::DefaultAssetsPath() {
    if (auto dir = FromEnv("KELVARA_ASSETS_DIR"); !dir.empty()) {
        return dir;
    }
    if (auto source = FromEnv("KELVARA_SOURCE_DIR"); !source.empty()) {
        return source / "assets";
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two levels up from the program: /opt/app/bin/tool looks for /opt/app/assets.
        const auto beside = exe.parent_path().parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) {
            return beside;
        }
    }
#ifdef KELVARA_SOURCE_ASSETS_DIR
    return KELVARA_SOURCE_ASSETS_DIR;
#else
    return std::filesystem::path{__FILE__}.parent_path().parent_path().parent_path() / "assets";
#endif
}

const std::filesystem::path& ApplicationState::persistentDataPath() {
    if (dataPath_.empty()) {
        dataPath_ = DefaultPersistentDataPath();
    }
    if (!dataPathCreated_) {
        // Set before the attempt, so a failure is logged once and not at every read; the path is
        // returned either way.
        dataPathCreated_ = true;
        std::error_code ec;
        std::filesystem::create_directories(dataPath_, ec);
        if (ec) {
            Log::Error("The data folder '" + dataPath_.string() + "' cannot be created: " + ec.message());
        }
    }
    return dataPath_;
}

void ApplicationState::SetPersistentDataPath(std::filesystem::path path) {
    dataPath_ = std::move(path);
    // Makes the next read create the new folder; an empty path brings back the default there.
    dataPathCreated_ = false;
}

}  // namespace engine

// The BLE controller's file work: the client log and the connection list files.
// Kept apart from the plugin traffic in BLEController.cpp.

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "link/BLEConstants.h"
#include "link/BLEController.h"

namespace HBX_SDK_ANDROID {

namespace {

constexpr const char* kConnectionFile{"BlueToothConnection.txt"};
constexpr const char* kConnectionMCUIDFile{"BlueToothConnectionMCUID.txt"};

struct FileSettings {
    std::mutex mutex;
    std::optional<std::filesystem::path> clientLogBase;
    std::filesystem::path textAssetRoot;
};

FileSettings& Settings() {
    static FileSettings settings;
    return settings;
}

// The folder the client log lives in, spelled as the system always has: the
// current directory followed by "//logs//". Absent, with the reason in `error`,
// when the current directory cannot be read (it was removed under the process).
std::optional<std::string> ClientLogFolder(std::string& error) {
    std::optional<std::filesystem::path> base;
    {
        FileSettings& settings = Settings();
        std::lock_guard lock{settings.mutex};
        base = settings.clientLogBase;
    }
    if (!base) {
        std::error_code code;
        base = std::filesystem::current_path(code);
        if (code) {
            error = "cannot read the current directory: " + code.message();
            return std::nullopt;
        }
    }
    return base->string() + "//logs//";
}

std::filesystem::path ClientLogFile(const std::string& folder, const LinkClock::Reading& timeAtLaunch) {
    return std::filesystem::path{folder + std::to_string(LinkClock::Local(timeAtLaunch).Ticks()) + "_client.txt"};
}

// Appends one line and flushes it, so a crash loses at most the line being written.
bool AppendLine(const std::filesystem::path& file, const std::string& line, std::string& error) {
    std::ofstream out{file, std::ios::app | std::ios::binary};
    if (!out) {
        error = "cannot open " + file.string() + " for appending";
        return false;
    }
    out << line << '\n';
    out.flush();
    if (!out) {
        error = "cannot write to " + file.string();
        return false;
    }
    return true;
}

bool EnsureFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create " + folder.string() + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace

void BLEController::setClientLogBaseDirectory(std::optional<std::filesystem::path> base) {
    FileSettings& settings = Settings();
    std::lock_guard lock{settings.mutex};
    settings.clientLogBase = std::move(base);
}

void BLEController::setTextAssetRoot(std::filesystem::path root) {
    FileSettings& settings = Settings();
    std::lock_guard lock{settings.mutex};
    settings.textAssetRoot = std::move(root);
}

std::filesystem::path BLEController::clientLogFile() const {
    std::string error;
    const std::optional<std::string> folder = ClientLogFolder(error);
    return folder ? ClientLogFile(*folder, time_at_launch) : std::filesystem::path{};
}

void BLEController::ErrorLog(const std::string& msg) {
    errorLogCallBack.Invoke(msg);
    std::lock_guard lock{filelock};
    std::string error;
    const std::optional<std::string> folder = ClientLogFolder(error);
    const std::string stamp = "[" + LinkClock::Utc(LinkClock::Now()).ToString() + "] ";
    if (!folder || !EnsureFolder(*folder, error) ||
        !AppendLine(ClientLogFile(*folder, time_at_launch), stamp + msg, error)) {
        engine::Log::Error(error);
    }
}

void BLEController::readBlueToothLocalFile(std::map<std::string, std::string>& map) {
    const std::filesystem::path folder{BLEConstants::getPATH()};
    const std::filesystem::path file = folder / kConnectionFile;
    std::string error;
    std::error_code code;
    if (!std::filesystem::exists(file, code)) {
        // The list starts empty on a fresh install; the folder may not exist yet either.
        if (!EnsureFolder(folder, error)) {
            engine::Log::Error(error);
            return;
        }
        std::ofstream create{file, std::ios::app | std::ios::binary};
        if (!create) {
            engine::Log::Error("cannot create " + file.string());
            return;
        }
    }
    std::ifstream in{file, std::ios::binary};
    if (!in) {
        engine::Log::Error("cannot read " + file.string());
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            continue;
        }
        // The first value of a key wins; later lines with the same key are ignored.
        map.try_emplace(line.substr(0, comma), line.substr(comma + 1));
    }
}

bool BLEController::writeUUID(const std::string& uniqueIDMAC, const std::string& MCUID,
                              std::map<std::string, std::string>& map) {
    if (map.contains(uniqueIDMAC)) {
        return false;
    }
    const std::filesystem::path folder{BLEConstants::getPATH()};
    std::string error;
    if (!EnsureFolder(folder, error) || !AppendLine(folder / kConnectionFile, uniqueIDMAC + "," + MCUID, error)) {
        // Nothing was stored, so the pair stays out of the map too.
        engine::Log::Error(error);
        return false;
    }
    map.emplace(uniqueIDMAC, MCUID);
    if (!AppendLine(folder / kConnectionMCUIDFile, MCUID, error)) {
        // The pair is in the connection list, which is what later reads use.
        engine::Log::Error(error);
        return false;
    }
    return true;
}

std::string BLEController::loadSVMText(const std::string& fileName) {
    std::filesystem::path root;
    {
        FileSettings& settings = Settings();
        std::lock_guard lock{settings.mutex};
        root = settings.textAssetRoot;
    }
    if (root.empty() && engine::Engine::TryCurrent() != nullptr) {
        root = engine::Application::assetsPath();
    }
    // A resource name names a file inside the assets folder, never one outside it.
    const std::filesystem::path name{fileName};
    bool inside = !fileName.empty() && name.is_relative() && !name.has_root_name();
    for (const auto& part : name) {
        if (part == "..") {
            inside = false;
        }
    }
    if (inside && !root.empty()) {
        for (const std::filesystem::path& candidate : {root / name, root / (fileName + ".txt")}) {
            std::error_code code;
            if (!std::filesystem::is_regular_file(candidate, code)) {
                continue;
            }
            std::ifstream in{candidate, std::ios::binary};
            if (!in) {
                continue;
            }
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
    }
    engine::Log::Error("HBX DLL loadSVMText: no text asset named " + fileName);
    return {};
}

}  // namespace HBX_SDK_ANDROID

/*
 * Works out and remembers the save folder, taking the data path from an installed source function
 * or else from the running engine. One mutex guards the source and the remembered folder; the
 * source runs under that lock, so it must not call back into this class.
 */
#include "link/BLEConstants.h"

#include <mutex>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace HBX_SDK_ANDROID {

namespace {

struct Paths {
    std::mutex mutex;
    std::function<std::string()> source;
    std::optional<std::string> path;
};

Paths& State() {
    static Paths paths;
    return paths;
}

// Without a source of its own the link uses the running engine's data folder.
std::string ReadDataPath(const Paths& paths) {
    if (paths.source) {
        return paths.source();
    }
    if (engine::Engine::TryCurrent() != nullptr) {
        return engine::Application::persistentDataPath();
    }
    return {};
}

}  // namespace

std::string BLEConstants::getPATH() {
    Paths& paths = State();
    std::lock_guard lock{paths.mutex};
    // The first result sticks: a data path of "/data/app" gives "/data/app/SaveFile/" until
    // setDataPathSource clears it.
    if (!paths.path) {
        paths.path = ReadDataPath(paths) + "/SaveFile/";
    }
    return *paths.path;
}

void BLEConstants::setDataPathSource(std::function<std::string()> source) {
    Paths& paths = State();
    std::lock_guard lock{paths.mutex};
    paths.source = std::move(source);
    paths.path.reset();
}

std::string BLEConstants::dataPath() {
    Paths& paths = State();
    std::lock_guard lock{paths.mutex};
    return ReadDataPath(paths);
}

}  // namespace HBX_SDK_ANDROID

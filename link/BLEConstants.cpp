#include "link/BLEConstants.h"

#include <mutex>
#include <optional>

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

}  // namespace

std::string BLEConstants::getPATH() {
    Paths& paths = State();
    std::lock_guard lock{paths.mutex};
    if (!paths.path) {
        paths.path = (paths.source ? paths.source() : std::string{}) + "/SaveFile/";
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
    return paths.source ? paths.source() : std::string{};
}

}  // namespace HBX_SDK_ANDROID

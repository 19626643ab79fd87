/*
 * Keeps one process-wide folder string behind a mutex, fills it from BLEConstants on first demand
 * and hands it out as copies. An empty string means not filled yet, so getPATH and ensurePATH both
 * test for it before doing any work.
 */
#include "link/EEGConstants.h"

#include <mutex>

#include "link/BLEConstants.h"

namespace HBX_SDK_ANDROID {

namespace {

struct Path {
    std::mutex mutex;
    std::string value;
};

Path& State() {
    static Path path;
    return path;
}

}  // namespace

std::string EEGConstants::getPATH() {
    Path& path = State();
    {
        std::lock_guard lock{path.mutex};
        if (!path.value.empty()) {
            return path.value;
        }
    }
    // Outside the lock, so the two classes' locks never nest.
    std::string folder = BLEConstants::getPATH();
    // The lock was released meanwhile, so another thread may have stored the folder; the second
    // test keeps that value.
    std::lock_guard lock{path.mutex};
    if (path.value.empty()) {
        path.value = std::move(folder);
    }
    return path.value;
}

void EEGConstants::ensurePATH() {
    Path& path = State();
    {
        std::lock_guard lock{path.mutex};
        if (!path.value.empty()) {
            return;
        }
    }
    getPATH();
}

std::string EEGConstants::PATH() {
    Path& path = State();
    std::lock_guard lock{path.mutex};
    return path.value;
}

void EEGConstants::reset() {
    Path& path = State();
    std::lock_guard lock{path.mutex};
    path.value.clear();
}

}  // namespace HBX_SDK_ANDROID

#pragma once

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace platform::testing {

// The one QGuiApplication of a test process (fonts and pictures need one).
// Offscreen unless the environment asks for another platform.
inline QGuiApplication& QtTestApp() {
    static std::unique_ptr<QGuiApplication> app = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        static int argc{1};
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    return *app;
}

// The repository's root (for assets/), from the test environment or the
// source tree this file lives in.
inline std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("KELVARA_SOURCE_DIR")) {
        return dir;
    }
    return std::filesystem::path{__FILE__}.parent_path().parent_path().parent_path();
}

}  // namespace platform::testing

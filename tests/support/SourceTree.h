#pragma once

#include <cstdlib>
#include <filesystem>

namespace testsupport {

// The repository root, from the test environment (KELVARA_SOURCE_DIR), or the working folder when a test is run
// by hand from the source tree.
inline std::filesystem::path SourceDir() {
    const char* root{std::getenv("KELVARA_SOURCE_DIR")};
    return std::filesystem::path{root != nullptr ? root : "."};
}

// The repository's assets folder.
inline std::filesystem::path AssetsDir() { return SourceDir() / "assets"; }

// The build folder with the programs, from the test environment (KELVARA_BINARY_DIR), or the working folder.
inline std::filesystem::path BinaryDir() {
    const char* dir{std::getenv("KELVARA_BINARY_DIR")};
    return std::filesystem::path{dir != nullptr ? dir : "."};
}

}  // namespace testsupport

#pragma once

#include <cstdlib>
#include <filesystem>

namespace sim::test {

// The repository's assets folder, from the test environment (or the source tree
// next to the working folder when run by hand).
inline std::filesystem::path AssetsFolder() {
    const char* source{std::getenv("KELVARA_SOURCE_DIR")};
    return std::filesystem::path{source != nullptr ? source : "."} / "assets";
}

}  // namespace sim::test

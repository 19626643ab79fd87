#pragma once

#include <filesystem>

#include "tests/support/SourceTree.h"

namespace sim::test {

// The repository's assets folder, from the test environment (or the source tree
// next to the working folder when run by hand).
inline std::filesystem::path AssetsFolder() { return testsupport::AssetsDir(); }

}  // namespace sim::test

#pragma once

#include <filesystem>
#include <fstream>
#include <utility>

#include "tests/support/ReadFile.h"

namespace e2e {

using testsupport::ReadFile;

// Width and height from a PNG's header; 0 x 0 when the file is no PNG.
inline std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in{file, std::ios::binary};
    unsigned char header[24]{};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') {
        return {0, 0};
    }
    const auto be = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be(16), be(20)};
}

}  // namespace e2e

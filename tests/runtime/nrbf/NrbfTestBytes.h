#pragma once

// Builds MS-NRBF byte sequences field by field in tests, independently of the writer under test, and finds
// the fixture files of real streams.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/SourceTree.h"

namespace nrbftest {

class Bytes {
public:
    Bytes& U8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        }
        return *this;
    }
    // A length prefixed string with a minimal 7-bit length.
    Bytes& Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            data.push_back(static_cast<std::uint8_t>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        data.push_back(static_cast<std::uint8_t>(n));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(std::initializer_list<std::uint8_t> bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Bytes& Append(const std::vector<std::uint8_t>& bytes) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The header every formatter writes: root id 1, header id -1, version 1.0.
    Bytes& Header(std::int32_t rootId = 1) { return U8(0).I32(rootId).I32(-1).I32(1).I32(0); }
    Bytes& String(std::int32_t id, std::string_view s) { return U8(6).I32(id).Str(s); }
    Bytes& Ref(std::int32_t id) { return U8(9).I32(id); }
    Bytes& Null() { return U8(10); }
    Bytes& End() { return U8(11); }

    std::vector<std::uint8_t> data;
};

inline std::string FixturePath(std::string_view name) {
    return (testsupport::SourceDir() / "tests/runtime/nrbf/fixtures" / name).string();
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

}  // namespace nrbftest

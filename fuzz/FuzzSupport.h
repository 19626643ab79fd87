#pragma once

// What every fuzz target shares: a quiet log whose lines are still read byte by byte (so a line built from a
// dangling view is a finding), a scratch folder of the process for the readers that take a path, a check that
// aborts, the input split into texts, and a strict UTF-8 check that does not use the code under test.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace fuzzsupport {

// A property the target holds the code to; a broken one is a finding.
inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Touches every byte of every line, then drops it.
class NullLogSink final : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view line) override {
        for (const char c : line) {
            checksum_ += static_cast<unsigned char>(c);
        }
    }

private:
    unsigned checksum_{0};
};

// Standard error off, the null sink on: libFuzzer's own lines stay readable and logging costs little.
inline void QuietLog() {
    static const bool done = [] {
        engine::Log::SetStderrEnabled(false);
        engine::Log::AddSink(std::make_shared<NullLogSink>());
        return true;
    }();
    (void)done;
}

// A folder of this process under the temporary folder, removed at exit.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return std::filesystem::path{pattern};
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out.flush()));
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return std::string_view{reinterpret_cast<const char*>(data), size};
}

// The input cut at every NUL into at most `count` pieces; the last piece keeps any further NULs.
inline std::vector<std::string_view> SplitAtNul(std::string_view text, std::size_t count) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        const std::size_t nul = text.find('\0');
        if (nul == std::string_view::npos) {
            break;
        }
        pieces.push_back(text.substr(0, nul));
        text.remove_prefix(nul + 1);
    }
    pieces.push_back(text);
    return pieces;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
inline bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace fuzzsupport

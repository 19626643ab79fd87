/*
 * Small helpers for tests that write session files and take their text apart again. The splitting
 * functions return copies, so the fields and lines outlive the text they came from.
 */
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace sessiontest {

// Binary mode keeps each \n as one byte on every platform, so sizes and exact comparisons hold.
// The stream closes on return, which flushes the text before the file is read.
inline void WriteText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out << text;
}

// Counts line breaks, so an unfinished last line is left out: "a\nb" gives 1 here but two entries
// from Lines.
inline std::size_t CountLines(std::string_view text) {
    std::size_t lines{0};
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// The fields of a line split at every comma.
inline std::vector<std::string> Split(std::string_view line) {
    // There is always at least one field, and empty ones are kept: "a,,b" gives three, "a," gives
    // two and an empty line gives one.
    std::vector<std::string> fields;
    std::size_t start{0};
    while (true) {
        const std::size_t comma{line.find(',', start)};
        fields.emplace_back(
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// The lines of a text without their line breaks (nothing after a last line break).
inline std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start{0};
    while (start < text.size()) {
        const std::size_t end{text.find('\n', start)};
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace sessiontest

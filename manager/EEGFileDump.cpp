/*
 * Turns a block of samples into one comma-separated text row and adds it to the end of a file.
 * Append drives the work: PathFor names the target, Line builds the whole row in memory, and the
 * row then goes out in a single write. No handle stays open between calls.
 */
#include "manager/EEGFileDump.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/NumberFormat.h"

std::string EEGFileDump::PathFor(std::string_view persistentDataPath) {
    std::string path{persistentDataPath};
    path.append(kFolder).append(kFileName);
    return path;
}

std::string EEGFileDump::LongTimeText(std::chrono::system_clock::time_point local) {
    // Flooring to whole days leaves the time since midnight. For 47109 seconds the steps below
    // give hour 13, minute 5 and second 9, printed as "1:05:09 PM".
    const auto sinceMidnight = local - std::chrono::floor<std::chrono::days>(local);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceMidnight).count();
    const auto hour = static_cast<int>(seconds / 3600);
    const auto minute = static_cast<int>(seconds / 60 % 60);
    const auto second = static_cast<int>(seconds % 60);
    // Hours 0 and 12 both leave remainder 0 and must print as 12: midnight is "12:00:00 AM", noon
    // "12:00:00 PM".
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char text[16]{};
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour12, minute, second, hour < 12 ? "AM" : "PM");
    return text;
}

std::string EEGFileDump::Line(std::string_view longTimeText, std::span<const float> block) {
    std::string line;
    // Only an estimate: 2 covers the comma after the time and the newline, and 10 a value with its
    // comma. Longer numbers just make the string grow.
    line.reserve(longTimeText.size() + 2 + block.size() * 10);
    line.append(longTimeText).push_back(',');
    for (const float value : block) {
        runtime::AppendNumber(line, value);
        line.push_back(',');
    }
    line.push_back('\n');
    return line;
}

runtime::Result<std::string> EEGFileDump::Append(std::string_view persistentDataPath, std::string_view longTimeText,
                                                 std::span<const float> block) {
    const std::string path{PathFor(persistentDataPath)};
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path{path}.parent_path(), error);
    // A folder that already exists is not an error.
    if (error) {
        return runtime::Error{"cannot create the folder of " + path + ": " + error.message()};
    }
    const std::string line{Line(longTimeText, block)};
    std::FILE* file{std::fopen(path.c_str(), "ab")};
    if (file == nullptr) {
        return runtime::Error{"cannot open " + path};
    }
    const bool written{std::fwrite(line.data(), 1, line.size(), file) == line.size()};
    // Flush and close run even after a short write, so the handle is released on each path;
    // buffered bytes may fail only here.
    const bool flushed{std::fflush(file) == 0};
    const bool closed{std::fclose(file) == 0};
    if (!written || !flushed || !closed) {
        return runtime::Error{"cannot append to " + path};
    }
    return path;
}

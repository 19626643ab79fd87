#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "recording/SessionFileFormat.h"
#include "runtime/Result.h"

// Reads a raw EEG file of a session row by row, without holding the file in memory: the header
// "Time,EEG data (1 = 0.61microvolt)", then one row per EEG block, the time field and the block's 1000 raw
// values (the manager's four channels of 250 samples one after another). A row that is not exactly that (a
// short or long row, a value that is not a finite number, a line far longer than any row can be) stops the
// reading with a reason that names the file and the line. Empty lines are skipped. Owned by one caller at a
// time, on any thread; the file is opened read-only.
class RawEEGFileReader {
public:
    // A row of 1000 values in the longest float text is some 15 kB; a line past this cap is not a row.
    static constexpr std::size_t kMaxLineBytes{64u << 10};

    struct Row {
        double timeSeconds{0.0};
        std::array<float, SessionFileFormat::kBlockValues> values{};
        int line{0};
    };

    static runtime::Result<RawEEGFileReader> Open(const std::filesystem::path& file);

    // Reads the next row into `row`: true when one was read, false at the end of the file.
    runtime::Result<bool> Next(Row& row);

    const std::filesystem::path& path() const { return path_; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    RawEEGFileReader() = default;
    // The next line without its line end; false at the end of the file.
    runtime::Result<bool> NextLine(std::string_view& line);
    runtime::Result<void> ParseRow(std::string_view line, Row& row) const;
    std::string Where() const;

    std::filesystem::path path_{};
    std::unique_ptr<std::FILE, FileCloser> file_{};
    std::vector<char> buffer_{};
    std::size_t begin_{0};
    std::size_t end_{0};
    bool eof_{false};
    int lineNumber_{0};
};

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Result.h"

// A text file that takes whole rows and hands each one to the operating system as it is appended (one write call
// per row, no buffer of our own), so that a crash of the process loses at most the row being written. When a write
// fails part way (a full disk, a file size limit, a vanished folder) the file is cut back to its last whole row and
// closed, so everything already in it stays readable; the caller gets the reason. Owned by one recorder; main
// thread only.
class RowFile {
public:
    RowFile() = default;
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    // Creates the file (replacing any file of that name) and writes `header` and a line break. A file open before
    // is closed first.
    runtime::Result<void> Create(const std::string& path, std::string_view header);
    // Appends `row` and a line break in one write (no copy of the row). Failing, the file is cut back and closed.
    runtime::Result<void> AppendRow(std::string_view row);
    void Close();
    // The open file has lost its last name (its folder or the file itself was deleted): rows written now would be
    // lost with it.
    bool Unlinked() const;

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Rows appended since Create, the header not counted.
    std::size_t rows() const { return rows_; }

private:
    runtime::Result<void> WriteAll(std::string_view first, std::string_view second);

    int fd_{-1};
    std::string path_;
    std::size_t rows_{0};
    // Bytes of whole rows in the file.
    std::size_t size_{0};
};

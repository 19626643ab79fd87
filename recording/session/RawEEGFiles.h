#pragma once

#include <span>
#include <string>

#include "recording/session/RowFile.h"
#include "runtime/Result.h"

// The raw EEG files of one recording: stamp + "_RawEEG_File1.csv", and a new numbered file after every 3600 rows.
// A recording that never reached a second file has its only file renamed to stamp + "_RawEEG.csv" when it ends.
// Rows are written through as they come (RowFile). Owned by the recorder; main thread only.
class RawEEGFiles {
public:
    // Opens file number 1 for the session file `sessionPath` and writes its header.
    runtime::Result<void> Begin(const std::string& sessionPath);
    // Appends one block's row (already formatted, without its line break); after the 3600th row of a file the
    // next file is opened.
    runtime::Result<void> AppendRow(std::string_view row);
    // Closes the file; when the recording never split, renames file 1 to the name without a number.
    runtime::Result<void> End();
    // Closes the file and takes no more rows; End still names the files.
    void Close() { file_.Close(); }

    bool IsOpen() const { return file_.IsOpen(); }
    // Rows in the current file, and how many times this recording split.
    int raweegRecordedDataCount() const { return raweegRecordedDataCount_; }
    int raweegSplitCount() const { return raweegSplitCount_; }
    const std::string& CurrentPath() const { return file_.path(); }

private:
    runtime::Result<void> Split();

    RowFile file_;
    std::string sessionPath_;
    std::string nextPath_;
    int raweegRecordedDataCount_{0};
    int raweegSplitCount_{0};
};

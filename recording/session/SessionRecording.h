#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "recording/session/RawEEGFiles.h"
#include "recording/session/RowFile.h"
#include "recording/session/SessionFormat.h"
#include "runtime/DateTime.h"
#include "runtime/Result.h"

// The open files of one recording: the session file (a row per block) and, when raw EEG is recorded, the raw EEG
// files. Every row is formatted into a buffer kept across blocks and written through at once, so a warm block
// allocates nothing and a crash loses at most the row being written. A failed write closes both files with every
// whole row kept; the caller ends the recording. Owned by the recorder; main thread only.
class SessionRecording {
public:
    // Creates `folder` when missing, then the session file stamp + "_Session.csv" (replacing one of that name)
    // with its header and, with raw EEG, file number 1 of the raw EEG files with theirs.
    runtime::Result<void> Begin(const std::string& folder, const runtime::DateTime& localStart, bool includeRawEEG);
    // One block: its session row and, when raw EEG is recorded, its raw row. Nothing is written while the session
    // file is closed.
    runtime::Result<void> WriteBlock(float duration, std::span<const float, SessionFormat::kRowValues> values,
                                     std::span<const float> rawBlock);
    // Closes the files; a raw recording that never split gets the raw file name without a number.
    runtime::Result<void> End();

    bool IsOpen() const { return session_.IsOpen(); }
    const std::string& currentFileHandled() const { return currentFileHandled_; }
    bool isRecordingRawEEG() const { return isRecordingRawEEG_; }
    const RawEEGFiles& raw() const { return raw_; }
    // Blocks written to the session file.
    std::size_t rows() const { return session_.rows(); }

private:
    void CloseAfterFailure();

    RowFile session_;
    RawEEGFiles raw_;
    std::string currentFileHandled_;
    std::string row_;
    bool isRecordingRawEEG_{false};
};

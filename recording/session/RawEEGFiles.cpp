/*
 * Keeps the raw EEG files of one recording on a single RowFile. Begin opens file 1 and resets the
 * counters, AppendRow counts rows and moves to the next file when one is full, and End closes the
 * last file and uses the split count to decide on its name.
 */
#include "recording/session/RawEEGFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "recording/session/SessionFormat.h"

runtime::Result<void> RawEEGFiles::Begin(const std::string& sessionPath) {
    sessionPath_ = sessionPath;
    raweegRecordedDataCount_ = 0;
    raweegSplitCount_ = 0;
    auto created = file_.Create(SessionFormat::RawFilePath(sessionPath_, 1), SessionFormat::kRawHeader);
    if (!created) {
        sessionPath_.clear();
    }
    return created;
}

runtime::Result<void> RawEEGFiles::AppendRow(std::string_view row) {
    if (auto appended = file_.AppendRow(row); !appended) {
        return appended;
    }
    ++raweegRecordedDataCount_;
    // The next file is opened along with the filling row, so an error returned here can come after
    // that row was written.
    if (raweegRecordedDataCount_ >= SessionFormat::DATACOUNT_BEFORE_RAWEEGFILE_SPLIT) {
        return Split();
    }
    return runtime::Ok();
}

runtime::Result<void> RawEEGFiles::Split() {
    raweegRecordedDataCount_ = 0;
    file_.Close();
    const int k{raweegSplitCount_};
    ++raweegSplitCount_;
    // Begin made file 1, so the first split, with k = 0, opens file 2.
    SessionFormat::AssignRawFilePath(nextPath_, sessionPath_, k + 2);
    return file_.Create(nextPath_, SessionFormat::kRawHeader);
}

runtime::Result<void> RawEEGFiles::End() {
    file_.Close();
    // An empty path means that nothing was begun or that the rename was already tried.
    if (sessionPath_.empty() || raweegSplitCount_ > 0) {
        return runtime::Ok();
    }
    const std::string first{SessionFormat::RawFilePath(sessionPath_, 1)};
    const std::string unnumbered{SessionFormat::RawFilePath(sessionPath_, 0)};
    sessionPath_.clear();
    if (std::rename(first.c_str(), unnumbered.c_str()) != 0) {
        return runtime::Error{"Could not rename " + first + " to " + unnumbered + ": " + std::strerror(errno)};
    }
    return runtime::Ok();
}

/*
 * Drives one recording from Begin through a WriteBlock per block to End. Each block goes to the
 * session file first and then, with raw EEG, to the raw files, both formatted in the same buffer.
 * A failed write closes both files, after which further blocks are accepted without being written.
 */
#include "recording/session/SessionRecording.h"

#include <filesystem>
#include <system_error>

runtime::Result<void> SessionRecording::Begin(const std::string& folder, const runtime::DateTime& localStart,
                                              bool includeRawEEG) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        return runtime::Error{"The sessions folder " + folder + " cannot be made: " +
                              (error ? error.message() : std::string{"a file stands in its place"})};
    }
    std::string path{folder};
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    currentFileHandled_ = SessionFormat::SessionFilePath(path, localStart);
    // Stays false until the first raw file exists, so when creating it fails, End does not try to
    // finish raw files.
    isRecordingRawEEG_ = false;
    if (auto created = session_.Create(currentFileHandled_, SessionFormat::kSessionHeader); !created) {
        return created;
    }
    if (includeRawEEG) {
        if (auto created = raw_.Begin(currentFileHandled_); !created) {
            CloseAfterFailure();
            return created;
        }
    }
    isRecordingRawEEG_ = includeRawEEG;
    row_.reserve(16 * 1024);
    return runtime::Ok();
}

runtime::Result<void> SessionRecording::WriteBlock(float duration,
                                                   std::span<const float, SessionFormat::kRowValues> values,
                                                   std::span<const float> rawBlock) {
    if (!session_.IsOpen()) {
        return runtime::Ok();
    }
    // Linux lets writes to a deleted but open file succeed, so without this check the rows would
    // vanish unnoticed.
    if (session_.Unlinked()) {
        const std::string reason{"The session file " + currentFileHandled_ + " was deleted"};
        CloseAfterFailure();
        return runtime::Error{reason};
    }
    row_.clear();
    SessionFormat::AppendSessionRow(row_, duration, values);
    if (auto appended = session_.AppendRow(row_); !appended) {
        CloseAfterFailure();
        return appended;
    }
    if (isRecordingRawEEG_ && raw_.IsOpen()) {
        // The buffer is reused here, so the session row has to be appended before this point. If
        // the raw append then fails, that session row is already written.
        row_.clear();
        SessionFormat::AppendRawRow(row_, duration, rawBlock);
        if (auto appended = raw_.AppendRow(row_); !appended) {
            CloseAfterFailure();
            return appended;
        }
    }
    return runtime::Ok();
}

runtime::Result<void> SessionRecording::End() {
    session_.Close();
    if (isRecordingRawEEG_) {
        return raw_.End();
    }
    return runtime::Ok();
}

// Leaves isRecordingRawEEG_ as it is, which is how a later End still reaches the raw files.
void SessionRecording::CloseAfterFailure() {
    session_.Close();
    // The raw files keep their rows; End names them as usual.
    raw_.Close();
}

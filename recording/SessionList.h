#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recording/SessionFiles.h"
#include "runtime/Result.h"

// One recorded session as the sessions page lists it, read from its files.
struct SessionListEntry {
    enum class Status {
        Saved,      // the recorder ended it and wrote the summary
        Recovered,  // no summary (a crash ended it): the duration is the extent of its rows
        Damaged,    // the session file cannot be read as one; `problem` says why
    };

    SessionStamp stamp;
    std::filesystem::path sessionFile;
    Status status{Status::Saved};
    std::string problem;
    double durationSeconds{0.0};
    // Attention, relaxation and mental workload from the summary; none without a summary.
    std::optional<std::array<float, 3>> mentalStateAverages;
    std::size_t rows{0};
    // The raw EEG files in recording order; empty when the session was recorded without raw EEG.
    std::vector<std::filesystem::path> rawFiles;
    // Why the raw EEG files cannot be used (a numbered file missing), when they cannot.
    std::string rawProblem;
    // The session's EDF+ file beside its files, when one was exported.
    std::optional<std::filesystem::path> edfFile;

    bool hasRawEEG() const { return !rawFiles.empty(); }
};

// Reads the sessions folder into the list the sessions page shows, newest first. Only the files the recorder
// names "yyyyMMddTHHmmss_Session.csv" are sessions; anything else in the folder is left alone. Reads only;
// safe from any thread (a page reads it off the main thread).
class SessionList {
public:
    SessionList() = delete;

    // A missing folder is an empty list (nothing recorded yet); a folder that cannot be listed is an error.
    static runtime::Result<std::vector<SessionListEntry>> Read(const std::filesystem::path& sessionsFolder);
    // One session of the folder, by its session file.
    static SessionListEntry ReadEntry(const std::filesystem::path& sessionFile);
};

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

// The local start time a session's files are named after ("20261225T093005").
struct SessionStamp {
    int year{0};
    int month{0};
    int day{0};
    int hour{0};
    int minute{0};
    int second{0};
    std::string text;

    // "2026-12-25" and "09:30:05".
    std::string DateText() const;
    std::string TimeText() const;
};

// Finds the files of a recorded session by their names. Reads folder listings only; never opens or changes a
// file. Safe from any thread.
class SessionFiles {
public:
    SessionFiles() = delete;

    // The stamp a file name begins with, when its first 15 characters are a valid "yyyyMMddTHHmmss" time.
    static std::optional<SessionStamp> ParseStamp(std::string_view fileName);

    // Seconds of an elapsed time written "HH:mm:ss" or "HH:mm:ss.f..." (hours have two digits or more), as the
    // rows' time field and the summary's duration are.
    static std::optional<double> ParseElapsedSeconds(std::string_view text);

    // The session file name stamp + "_Session.csv".
    static std::string SessionFileName(std::string_view stamp);
    // True for stamp + "_Session.csv" with a valid stamp.
    static bool IsSessionFileName(std::string_view fileName);
    // True for the names of a session's raw EEG files: stamp + "_RawEEG.csv" or stamp + "_RawEEG_FileN.csv".
    static bool IsRawFileName(std::string_view fileName);

    // The raw EEG files of the recording `rawFile` belongs to, in recording order: the file itself when it is
    // a single stamp + "_RawEEG.csv", else every stamp + "_RawEEG_FileN.csv" of its folder from N = 1 on. A
    // name of neither kind, a missing file or a gap in the numbers is an error that says so.
    static runtime::Result<std::vector<std::filesystem::path>> RawFilesOf(const std::filesystem::path& rawFile);
    // The raw EEG files of the session `stamp` in `folder`, in recording order; empty when it has none.
    static runtime::Result<std::vector<std::filesystem::path>> RawFilesOfStamp(const std::filesystem::path& folder,
                                                                               std::string_view stamp);
};

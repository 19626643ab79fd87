#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recording/session/SessionSummary.h"
#include "runtime/Result.h"

// The sessions folder as a whole: its session files in order of creation, pruning to the newest sessions, and the
// recovery of sessions that a crash left without their summary. Stateless; main thread only.
class SessionFolder {
public:
    SessionFolder() = delete;

    // Where a file's creation time comes from. Linux's std::filesystem has no creation time: the birth time is
    // asked of the file system (statx), and when some file has none, every file is ordered by the start stamp in
    // its name instead, so the order never mixes two clocks.
    enum class CreationTime { BirthTimeOrStamp, Stamp };

    // The files named "*_Session.csv" in `folder`, oldest first (a stable sort over the names in order).
    static std::vector<std::string> SessionFilesByCreation(const std::string& folder,
                                                           CreationTime source = CreationTime::BirthTimeOrStamp);

    // Deletes the oldest sessions beyond `keep`: every "*.csv" whose path holds the session's stamp + "_RawEEG",
    // each path written to the log, then the session file itself. Answers how many sessions went.
    static runtime::Result<int> PruneOldSessions(const std::string& folder, int keep,
                                                 CreationTime source = CreationTime::BirthTimeOrStamp);

    // Finishes every session file of `folder` that has no summary (but `except`, a file being recorded): a last
    // row cut short is dropped, the summary is computed from the rows and written in front of them as a save
    // writes it, and the log says the session was recovered. The raw EEG files of such a session lose a last row
    // cut short, and a lone file number 1 gets the name without a number. A file left beside a session file by a
    // save that never finished is removed. Answers how many sessions were recovered.
    static int RecoverUnfinishedSessions(const std::string& folder, std::string_view except = {});

    // The summary of a recording from its session file's text (the header line and the rows): times from the
    // stamp in the file's name and the Time fields of the first and last rows, averages over the rows.
    static runtime::Result<SessionSummary> SummaryFromRows(std::string_view sessionFileName, std::string_view text);

    // The Time field of a row in seconds ("01:02:03.4" is 3723.4); a failure for any other text.
    static runtime::Result<double> ParseTimeField(std::string_view field);

    // Cuts the file back to its last line break; answers whether anything was cut.
    static runtime::Result<bool> CutToLastWholeLine(const std::string& path);

    // The log line of a recovered session.
    static std::string RecoveredLog(const std::string& path);
};

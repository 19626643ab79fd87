/*
 * Builds the list of recorded sessions from a folder. Read picks the session files by name, sorts
 * them newest first and calls ReadEntry for each. ReadEntry combines what the session file says
 * with a search for the raw and EDF files of the same stamp. Problems with a single session are
 * stored in its entry, so only a folder that cannot be listed fails the whole call.
 */
#include "recording/SessionList.h"

#include <algorithm>
#include <system_error>

#include "recording/SessionFileFormat.h"
#include "recording/SessionFileReader.h"

namespace fs = std::filesystem;

SessionListEntry SessionList::ReadEntry(const fs::path& sessionFile) {
    SessionListEntry entry;
    entry.sessionFile = sessionFile;
    const std::string name = sessionFile.filename().string();
    entry.stamp = SessionFiles::ParseStamp(name).value_or(SessionStamp{});
    const fs::path folder = sessionFile.parent_path();
    // The list needs only the summary, the row count and the last row's time, so the rows
    // themselves are not kept.
    auto content = SessionFileReader::Read(sessionFile, SessionFileReader::Rows::Skip);
    if (!content) {
        entry.status = SessionListEntry::Status::Damaged;
        entry.problem = content.error();
    } else {
        entry.rows = content->rowCount;
        if (content->summary) {
            entry.status = SessionListEntry::Status::Saved;
            entry.durationSeconds = content->summary->durationSeconds;
            entry.mentalStateAverages =
                std::array<float, 3>{content->summary->averageAttention(), content->summary->averageRelaxation(),
                                     content->summary->averageMentalWorkload()};
        } else {
            entry.status = SessionListEntry::Status::Recovered;
            // Without a summary, the time of the last row stands in for the duration.
            entry.durationSeconds = content->lastRowSeconds;
        }
    }
    // Looked up even for a damaged session file. A gap in the numbered files fills rawProblem and
    // leaves rawFiles empty, but does not change the status.
    if (auto raw = SessionFiles::RawFilesOfStamp(folder, entry.stamp.text)) {
        entry.rawFiles = std::move(*raw);
    } else {
        entry.rawProblem = raw.error();
    }
    std::error_code ec;
    const fs::path edf = folder / (entry.stamp.text + std::string{SessionFileFormat::kEdfExtension});
    if (fs::is_regular_file(edf, ec)) {
        entry.edfFile = edf;
    }
    return entry;
}

runtime::Result<std::vector<SessionListEntry>> SessionList::Read(const fs::path& sessionsFolder) {
    std::error_code ec;
    if (!fs::exists(sessionsFolder, ec)) {
        return std::vector<SessionListEntry>{};
    }
    fs::directory_iterator it{sessionsFolder, ec};
    if (ec) {
        return runtime::Error{sessionsFolder.string() + ": cannot list the sessions folder: " + ec.message()};
    }
    std::vector<fs::path> files;
    for (; it != fs::directory_iterator{}; it.increment(ec)) {
        if (SessionFiles::IsSessionFileName(it->path().filename().string())) {
            files.push_back(it->path());
        }
    }
    // An error while advancing ends the loop early, so it must be checked here or a shortened list
    // would look complete.
    if (ec) {
        return runtime::Error{sessionsFolder.string() + ": cannot list the sessions folder: " + ec.message()};
    }
    // The stamp sorts as the time it names.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    std::vector<SessionListEntry> entries;
    entries.reserve(files.size());
    for (const fs::path& file : files) {
        // A damaged file still gets its entry, so it stays visible in the list.
        entries.push_back(ReadEntry(file));
    }
    return entries;
}

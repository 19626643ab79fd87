#pragma once

#include <cstddef>
#include <string>

#include "recording/session/RowFile.h"
#include "recording/session/SessionSummary.h"
#include "runtime/Result.h"

// One save of a session file: the summary block in front of the recorded lines. It is bound to its own file and to
// the summary values taken when the recording ended, so a new recording started meanwhile changes nothing in it.
// The new text is written to a file beside the session file (path + ".saving") and renamed over it once whole and
// flushed to the disk, so the session file is at every moment either the whole recording without its summary or
// the whole file with it. Steps, so the recorder can spread them over frames:
//   1. read the recorded lines;  2. summary lines 1 to 6;  3. lines 7 to 10;
//   4. lines 11 to 17, the recorded lines, flush, rename.
// A failed step removes the file beside it and leaves the session file as it was. Main thread only.
class SessionSave {
public:
    // An hour of session rows (one block a second) is about 600 KB: the cap leaves room for very long sessions.
    static constexpr std::size_t kMaxSessionFileBytes{std::size_t{512} << 20};
    static constexpr int kSteps{4};

    SessionSave(std::string sessionPath, SessionSummary summary);
    ~SessionSave();
    SessionSave(const SessionSave&) = delete;
    SessionSave& operator=(const SessionSave&) = delete;

    // Runs the next step; true while steps remain.
    runtime::Result<bool> Step();
    // Runs every remaining step at once.
    runtime::Result<void> Finish();
    // Stops the save, removing the file beside the session file; the session file stays as it was.
    void Abandon();

    bool Done() const { return nextStep_ > kSteps; }
    // Every step ran and the session file holds its summary.
    bool Completed() const { return completed_; }
    int NextStep() const { return nextStep_; }
    const std::string& sessionPath() const { return sessionPath_; }
    const SessionSummary& summary() const { return summary_; }

    static std::string SavingPath(const std::string& sessionPath);

private:
    runtime::Result<void> RunStep(int step);
    runtime::Result<void> Write(const std::string& text);
    runtime::Result<void> FlushAndRename();

    std::string sessionPath_;
    std::string savingPath_;
    SessionSummary summary_;
    std::string recorded_;
    int fd_{-1};
    int nextStep_{1};
    bool completed_{false};
};

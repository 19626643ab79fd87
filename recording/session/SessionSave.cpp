/*
 * Runs a save as a small state machine in which nextStep_ decides what happens next. Step runs one
 * stage, Finish loops over the rest, and the destructor abandons a save that is not done. The
 * recorded text is held in memory from the first step to the last, and the descriptor stays open
 * from the second step until the flush. Done also holds after an abandoned save, so only Completed
 * tells that the rename took place.
 */
#include "recording/session/SessionSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "recording/session/SessionFormat.h"
#include "runtime/WholeFile.h"

namespace {

runtime::Error Failed(std::string_view what, const std::string& path, int error) {
    std::string reason{what};
    reason += ' ';
    reason += path;
    reason += ": ";
    reason += std::strerror(error);
    return runtime::Error{std::move(reason)};
}

}  // namespace

// savingPath_ is built from the member, since the parameter has been moved from by then; this
// relies on sessionPath_ being declared first.
SessionSave::SessionSave(std::string sessionPath, SessionSummary summary)
    : sessionPath_{std::move(sessionPath)}, savingPath_{SavingPath(sessionPath_)}, summary_{summary} {}

SessionSave::~SessionSave() {
    if (!Done()) {
        Abandon();
    }
}

std::string SessionSave::SavingPath(const std::string& sessionPath) {
    return sessionPath + std::string{SessionFormat::kSavingSuffix};
}

runtime::Result<bool> SessionSave::Step() {
    if (Done()) {
        return false;
    }
    const int step{nextStep_};
    // nextStep_ still names the failing step when Abandon runs, which is how Abandon knows whether
    // a file may need removing. It advances only after success.
    if (auto ran = RunStep(step); !ran) {
        Abandon();
        return runtime::Error{ran.error()};
    }
    nextStep_ = step + 1;
    return !Done();
}

runtime::Result<void> SessionSave::Finish() {
    while (!Done()) {
        if (auto stepped = Step(); !stepped) {
            return runtime::Error{stepped.error()};
        }
    }
    return runtime::Ok();
}

runtime::Result<void> SessionSave::RunStep(int step) {
    switch (step) {
        case 1: {
            // Rows appended to the session file after this read would be lost at the rename, so
            // the recording must have closed it before.
            auto text = runtime::WholeFile::Read(sessionPath_, kMaxSessionFileBytes);
            if (!text) {
                return runtime::Error{text.error()};
            }
            recorded_ = std::move(*text);
            return runtime::Ok();
        }
        case 2: {
            // O_TRUNC discards the content an earlier unfinished save may have left under this
            // name.
            fd_ = ::open(savingPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd_ < 0) {
                return Failed("Could not create", savingPath_, errno);
            }
            std::string lines;
            summary_.AppendLines(lines, 1, 6);
            return Write(lines);
        }
        case 3: {
            std::string lines;
            summary_.AppendLines(lines, 7, 10);
            return Write(lines);
        }
        default: {
            std::string lines;
            summary_.AppendLines(lines, 11, static_cast<int>(SessionFormat::kSummaryLines));
            if (auto written = Write(lines); !written) {
                return written;
            }
            if (auto written = Write(recorded_); !written) {
                return written;
            }
            return FlushAndRename();
        }
    }
}

// A write may take only part of the text: if 4096 of 10000 bytes are accepted, the next call
// starts at byte 4096. An interrupted call is repeated, and a write of zero bytes counts as a full
// disk rather than looping forever.
runtime::Result<void> SessionSave::Write(const std::string& text) {
    std::size_t done{0};
    while (done < text.size()) {
        const ssize_t n{::write(fd_, text.data() + done, text.size() - done)};
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return Failed("Could not write", savingPath_, n < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(n);
    }
    return runtime::Ok();
}

runtime::Result<void> SessionSave::FlushAndRename() {
    // The content must be on the disk before the rename, or a crash could leave the session file's
    // name on incomplete text.
    if (::fsync(fd_) != 0) {
        return Failed("Could not flush", savingPath_, errno);
    }
    ::close(fd_);
    // Marks the descriptor as closed, so that Abandon after a failed rename does not close that
    // number a second time.
    fd_ = -1;
    if (std::rename(savingPath_.c_str(), sessionPath_.c_str()) != 0) {
        return Failed("Could not rename the summary over", sessionPath_, errno);
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder{std::filesystem::path{sessionPath_}.parent_path().string()};
    // Best effort: the new file already stands under the session's name, so a failure here does
    // not fail the save.
    if (const int dirFd{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    recorded_.clear();
    recorded_.shrink_to_fit();
    completed_ = true;
    return runtime::Ok();
}

void SessionSave::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Step 1 creates no file, so a save stopped before step 2 has nothing to remove.
    if (nextStep_ >= 2 && nextStep_ <= kSteps + 1) {
        std::error_code ignored;
        std::filesystem::remove(savingPath_, ignored);
    }
    nextStep_ = kSteps + 1;
    recorded_.clear();
}

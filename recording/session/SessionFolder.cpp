/*
 * Looks after the session files already on disk: lists them by age, deletes the oldest with their
 * raw EEG files, and completes sessions that have no summary. Recovery goes through the listed
 * files, cuts each unfinished one back to whole lines, computes a summary from its rows, hands
 * that to SessionSave and then finishes the raw files. The files belong together by name alone: a
 * session file and its raw files share the start stamp. Nothing is kept between calls, so the
 * folder itself is the only state.
 */
#include "recording/session/SessionFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "recording/session/SessionFormat.h"
#include "recording/session/SessionSave.h"
#include "runtime/NumberParse.h"
#include "runtime/Strings.h"
#include "runtime/WholeFile.h"

namespace fs = std::filesystem;

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Asks statx for the creation time in nanoseconds since the epoch. Not every file system records
// one, so a successful call is not enough: the returned mask must also say that the field was
// filled in. Otherwise the result is empty and the caller sorts by another key.
std::optional<std::int64_t> BirthTimeNanoseconds(const std::string& path) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BTIME, &info) != 0 ||
        (info.stx_mask & STATX_BTIME) == 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.stx_btime.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(info.stx_btime.tv_nsec);
}

// The start stamp of a session file's name as ticks; names without a readable stamp sort first.
std::int64_t StampTicks(std::string_view fileName) {
    // The name must end with the session suffix, or the length subtraction would wrap around; the
    // callers pass only names already filtered for it.
    const std::string_view stamp{fileName.substr(0, fileName.size() - SessionFormat::kSessionSuffix.size())};
    auto parsed = runtime::DateTime::ParseExact(stamp, SessionFormat::kStampPattern);
    return parsed ? parsed->Ticks() : 0;
}

// Splits at line breaks into views of `text`, which must outlive them. A closing line break adds
// no empty last line: "a\nb\n" gives two lines, while an empty line in the middle is kept.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start{0};
    while (start < text.size()) {
        const std::size_t end{text.find('\n', start)};
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Splits at each comma, so a line with n commas gives n + 1 fields, empty ones included; an empty
// line gives one empty field. The caller depends on this count to tell whole rows from others.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start{0};
    while (true) {
        const std::size_t comma{line.find(',', start)};
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

bool IsRawFileOf(std::string_view fileName, std::string_view stamp) {
    const std::string prefix{std::string{stamp} + std::string{SessionFormat::kRawMarker}};
    return fileName.starts_with(prefix) && EndsWith(fileName, ".csv");
}

// Brings the raw EEG files of one stamp to the state a normal end leaves. With `cutRows` each of
// them first loses a last line that has no line break. Problems are logged and do not stop the
// rest.
void FinishRawFiles(const std::string& folder, std::string_view stamp, bool cutRows) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator{folder, error}) {
        const std::string name{entry.path().filename().string()};
        if (cutRows && IsRawFileOf(name, stamp) && entry.is_regular_file(error)) {
            if (auto cut = SessionFolder::CutToLastWholeLine(entry.path().string()); !cut) {
                engine::Log::Warning(cut.error());
            }
        }
    }
    const std::string sessionPath{folder + "/" + std::string{stamp} + std::string{SessionFormat::kSessionSuffix}};
    const std::string first{SessionFormat::RawFilePath(sessionPath, 1)};
    const std::string second{SessionFormat::RawFilePath(sessionPath, 2)};
    const std::string unnumbered{SessionFormat::RawFilePath(sessionPath, 0)};
    // Only a recording with a single file loses its number. The check for the unnumbered name
    // matters because rename would silently replace a file that already has it.
    if (fs::exists(first, error) && !fs::exists(second, error) && !fs::exists(unnumbered, error)) {
        if (std::rename(first.c_str(), unnumbered.c_str()) != 0) {
            engine::Log::Warning("Could not rename " + first + " to " + unnumbered + ": " + std::strerror(errno));
        }
    }
}

}  // namespace

// Returns the paths of the session files, oldest first. A folder that can't be opened gives an
// empty list.
std::vector<std::string> SessionFolder::SessionFilesByCreation(const std::string& folder, CreationTime source) {
    struct Entry {
        std::string path;
        std::string name;
        std::optional<std::int64_t> birth;
    };
    std::vector<Entry> entries;
    std::error_code error;
    for (const auto& item : fs::directory_iterator{folder, error}) {
        std::string name{item.path().filename().string()};
        if (EndsWith(name, SessionFormat::kSessionSuffix) && item.is_regular_file(error)) {
            std::string path{item.path().string()};
            auto birth = source == CreationTime::BirthTimeOrStamp ? BirthTimeNanoseconds(path) : std::nullopt;
            entries.push_back({std::move(path), std::move(name), birth});
        }
    }
    // Directory order is arbitrary, so sorting by name first gives a fixed order, which the stable
    // sorts below keep for files of equal time.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // Birth times are used only when every file has one, since they can't be compared with stamps.
    // With CreationTime::Stamp none is read, so the stamps decide.
    const bool everyBirth{std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.birth; })};
    if (everyBirth) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return *a.birth < *b.birth; });
    } else {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return StampTicks(a.name) < StampTicks(b.name); });
    }
    std::vector<std::string> paths;
    paths.reserve(entries.size());
    for (auto& entry : entries) {
        paths.push_back(std::move(entry.path));
    }
    return paths;
}

// Deletes the oldest sessions until `keep` are left and returns how many went: with 23 sessions
// and 20 to keep, entries 0 to 2 are deleted and the result is 3. The first file that can't be
// deleted ends the run with an error, and sessions deleted before it stay deleted.
runtime::Result<int> SessionFolder::PruneOldSessions(const std::string& folder, int keep, CreationTime source) {
    const std::vector<std::string> sessions{SessionFilesByCreation(folder, source)};
    const auto count = static_cast<int>(sessions.size());
    if (count <= keep) {
        return 0;
    }
    std::string folderPrefix{folder};
    if (!folderPrefix.ends_with('/')) {
        folderPrefix += '/';
    }
    for (int i = 0; i < count - keep; ++i) {
        const std::string& session{sessions[static_cast<std::size_t>(i)]};
        // Turns the session's path into the start of its raw files' names: the folder is dropped
        // and the session suffix becomes the raw marker, leaving the stamp in front. The prefix
        // needs its closing slash so that the key starts with the stamp.
        std::string key{session.substr(std::min(folderPrefix.size(), session.size()))};
        key.replace(key.size() - SessionFormat::kSessionSuffix.size(), SessionFormat::kSessionSuffix.size(),
                    SessionFormat::kRawMarker);
        // The matches are collected before any is deleted, so the folder doesn't change while it
        // is being read.
        std::vector<std::string> doomed;
        std::error_code error;
        for (const auto& item : fs::directory_iterator{folder, error}) {
            const std::string path{item.path().string()};
            if (EndsWith(path, ".csv") && path.find(key) != std::string::npos) {
                doomed.push_back(path);
            }
        }
        std::sort(doomed.begin(), doomed.end());
        // Raw files go before their session file. Sessions are found by the session file, so if a
        // deletion fails here, the next run still finds the session and tries again.
        for (const std::string& path : doomed) {
            // remove also returns false for a file that is already gone; only a set error code
            // counts as a failure.
            if (!fs::remove(path, error) && error) {
                return runtime::Error{"Could not delete " + path + ": " + error.message()};
            }
            engine::Log::Info(path);
        }
        fs::remove(SessionSave::SavingPath(session), error);
        if (fs::exists(session, error) && !fs::remove(session, error) && error) {
            return runtime::Error{"Could not delete " + session + ": " + error.message()};
        }
    }
    return count - keep;
}

// Reads a row's time field, hours:minutes:seconds.fraction, as seconds: "00:01:02.500" gives 62 +
// 500 / 1000 = 62.5. Minutes and seconds must be 0 to 59, and the fraction has one to nine digits.
runtime::Result<double> SessionFolder::ParseTimeField(std::string_view field) {
    const std::size_t firstColon{field.find(':')};
    // A missing separator carries npos on to `dot`, so the one check below covers all three.
    const std::size_t secondColon{firstColon == std::string_view::npos ? firstColon : field.find(':', firstColon + 1)};
    const std::size_t dot{secondColon == std::string_view::npos ? secondColon : field.find('.', secondColon + 1)};
    if (dot == std::string_view::npos || dot + 1 >= field.size()) {
        return runtime::Error{"Not a time field: " + std::string{field}};
    }
    std::int64_t hours{0};
    std::int32_t minutes{0};
    std::int32_t seconds{0};
    std::int64_t fraction{0};
    const std::string_view fractionText{field.substr(dot + 1)};
    if (!runtime::TryParseInt64(field.substr(0, firstColon), hours) ||
        !runtime::TryParseInt32(field.substr(firstColon + 1, secondColon - firstColon - 1), minutes) ||
        !runtime::TryParseInt32(field.substr(secondColon + 1, dot - secondColon - 1), seconds) ||
        !runtime::TryParseInt64(fractionText, fraction) || hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 ||
        seconds > 59 || fraction < 0 || fractionText.size() > 9) {
        return runtime::Error{"Not a time field: " + std::string{field}};
    }
    // The scale comes from the number of digits, not from the value, so leading zeros count: "05"
    // is 5 / 100, not 5 / 10.
    double scale{1.0};
    for (std::size_t i = 0; i < fractionText.size(); ++i) {
        scale *= 10.0;
    }
    return static_cast<double>(hours * 3600 + minutes * 60 + seconds) + static_cast<double>(fraction) / scale;
}

// Rebuilds the summary from the file name's stamp and the rows. Row times count in seconds from
// that stamp. Only a text that begins with the column header is accepted, so a file with a summary
// in front is refused.
runtime::Result<SessionSummary> SessionFolder::SummaryFromRows(std::string_view sessionFileName,
                                                               std::string_view text) {
    if (!EndsWith(sessionFileName, SessionFormat::kSessionSuffix)) {
        return runtime::Error{"Not a session file name: " + std::string{sessionFileName}};
    }
    const std::string_view stampText{
        sessionFileName.substr(0, sessionFileName.size() - SessionFormat::kSessionSuffix.size())};
    auto stamp = runtime::DateTime::ParseExact(stampText, SessionFormat::kStampPattern);
    if (!stamp) {
        return runtime::Error{"No start stamp in " + std::string{sessionFileName}};
    }
    const std::vector<std::string_view> lines{Lines(text)};
    if (lines.empty() || lines.front() != SessionFormat::kSessionHeader) {
        return runtime::Error{"No session header in " + std::string{sessionFileName}};
    }
    std::array<double, SessionSummary::kAverages> sums{};
    std::array<double, SessionSummary::kAverages> counts{};
    std::optional<double> firstTime;
    double lastTime{0.0};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields{Fields(lines[i])};
        // Rows with another number of fields or an unreadable time are left out entirely, so they
        // move neither the averages nor the first and last time.
        if (fields.size() != SessionFormat::kRowFields) {
            continue;
        }
        auto time = ParseTimeField(fields[0]);
        if (!time) {
            continue;
        }
        if (!firstTime) {
            firstTime = *time;
        }
        lastTime = *time;
        for (std::size_t f = 1; f < fields.size(); ++f) {
            float value{0.0F};
            // An unreadable value is left out of its own average only, which is why each average
            // has its own count.
            if (!runtime::TryParseFloat(fields[f], value)) {
                continue;
            }
            // Fields 1 to 3 are the mental-state values; then five bands per channel, delta first.
            const std::size_t average{f <= 3 ? f - 1 : 3 + (f - 4) % 5};
            sums[average] += static_cast<double>(value);
            counts[average] += 1.0;
        }
    }
    SessionSummary summary;
    const runtime::DateTime start{*stamp};
    summary.timeStarted = start;
    // With a stamp of 10:00:00 and rows from 0.5 to 62.5 seconds, the first data is at 10:00:00.5,
    // the last at 10:01:02.5 and the duration is 62.5. Without a readable row both times equal the
    // start and the duration is 0.
    summary.firstData = start.AddSeconds(firstTime.value_or(0.0));
    summary.lastData = start.AddSeconds(lastTime);
    // The rows don't tell when the recording was ended, so the last row's time stands for the end
    // and the save date.
    summary.timeEnded = summary.lastData;
    summary.saveDate = summary.lastData;
    summary.duration = static_cast<float>(lastTime);
    for (std::size_t a = 0; a < summary.averages.size(); ++a) {
        // A value that no row supplied gets 0 instead of a division by zero.
        summary.averages[a] = counts[a] == 0.0 ? 0.0F : static_cast<float>(sums[a] / counts[a]);
    }
    summary.oneFrame = false;
    return summary;
}

// Cuts off what follows the last line break and returns whether anything was removed. A file
// without any line break is cut to nothing.
runtime::Result<bool> SessionFolder::CutToLastWholeLine(const std::string& path) {
    const int fd{::open(path.c_str(), O_RDWR | O_CLOEXEC)};
    if (fd < 0) {
        return runtime::Error{"Could not open " + path + ": " + std::strerror(errno)};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return runtime::Error{"Could not read " + path + ": " + std::strerror(errno)};
    }
    off_t end{info.st_size};
    std::array<char, 4096> buffer{};
    off_t keep{0};
    bool found{false};
    // Searches backward in blocks of up to 4096 bytes, so a long file is not read whole to find a
    // break near its end. For 10000 bytes the first block starts at 5904; a break at index 4085 in
    // it gives keep = 5904 + 4085 + 1 = 9990, which keeps the break itself.
    while (end > 0 && !found) {
        const off_t start{std::max<off_t>(0, end - static_cast<off_t>(buffer.size()))};
        const ssize_t n{::pread(fd, buffer.data(), static_cast<std::size_t>(end - start), start)};
        if (n <= 0) {
            ::close(fd);
            return runtime::Error{"Could not read " + path + ": " + std::strerror(errno)};
        }
        for (ssize_t i = n - 1; i >= 0; --i) {
            if (buffer[static_cast<std::size_t>(i)] == '\n') {
                keep = start + i + 1;
                found = true;
                break;
            }
        }
        end = start;
    }
    bool cut{false};
    if (keep != info.st_size) {
        if (::ftruncate(fd, keep) != 0) {
            // Saved first, because close may change errno.
            const int error{errno};
            ::close(fd);
            return runtime::Error{"Could not cut " + path + ": " + std::strerror(error)};
        }
        cut = true;
    }
    ::close(fd);
    return cut;
}

std::string SessionFolder::RecoveredLog(const std::string& path) {
    return "Recovered the session " + path + ": it had no summary, which was computed from its rows";
}

// Completes each session that has no summary and returns how many were completed. A session that
// fails is logged and passed over, so it doesn't hold up the others. The paths are listed before
// the loop, so files changed by the saves don't disturb it.
int SessionFolder::RecoverUnfinishedSessions(const std::string& folder, std::string_view except) {
    int recovered{0};
    for (const std::string& path : SessionFilesByCreation(folder, CreationTime::Stamp)) {
        // Compared as text, so `except` must be spelled the way the folder listing spells it.
        if (path == except) {
            continue;
        }
        std::error_code error;
        const std::string saving{SessionSave::SavingPath(path)};
        // A file left at this path belongs to a save that never finished, and the summary is
        // computed anew from the rows.
        if (fs::exists(saving, error)) {
            fs::remove(saving, error);
            engine::Log::Info("Removed an unfinished summary beside " + path);
        }
        const std::string name{fs::path{path}.filename().string()};
        const std::string stamp{name.substr(0, name.size() - SessionFormat::kSessionSuffix.size())};
        auto text = runtime::WholeFile::Read(path, SessionSave::kMaxSessionFileBytes);
        if (!text) {
            engine::Log::Warning(text.error());
            continue;
        }
        // The summary goes in front of the rows, so a file that doesn't begin with the column
        // header is not computed again. Its raw files may still need their rename, but their rows
        // are left alone.
        if (!text->starts_with(SessionFormat::kSessionHeader)) {
            FinishRawFiles(folder, stamp, false);
            continue;
        }
        if (auto cut = CutToLastWholeLine(path); !cut) {
            engine::Log::Warning(cut.error());
            continue;
        }
        // The text was read before the file was cut, so it gets the same cut here; otherwise a
        // half-written last row could enter the summary.
        const std::size_t whole{text->rfind('\n')};
        text->resize(whole == std::string::npos ? 0 : whole + 1);
        auto summary = SummaryFromRows(name, *text);
        if (!summary) {
            engine::Log::Warning(summary.error());
            continue;
        }
        SessionSave save{path, *summary};
        if (auto saved = save.Finish(); !saved) {
            engine::Log::Warning(saved.error());
            continue;
        }
        FinishRawFiles(folder, stamp, true);
        engine::Log::Info(RecoveredLog(path));
        ++recovered;
    }
    return recovered;
}

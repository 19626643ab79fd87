/*
 * Works out which files belong to a recorded session from their names and folder listings. A name
 * is a start-time stamp of fixed length plus a known suffix, so ParseStamp is the base of the name
 * tests here. RawFilesOf checks one raw file's name and, when it is a numbered file, passes its
 * folder and stamp to RawFilesOfStamp, which puts the set in numeric order and refuses gaps. No
 * state is kept between calls.
 */
#include "recording/SessionFiles.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>

#include "recording/SessionFileFormat.h"

namespace fs = std::filesystem;
namespace format = SessionFileFormat;

namespace {

// Does no bounds check: the caller must make sure that at + count lies within the text. Callers
// also ask for nine digits at most, which keeps the value within an int.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Century years are leap only when divisible by 400: 2000 is one, 2100 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must already be 1 to 12, because it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Keeps the last two decimal digits and pads with a zero: 7 gives "07".
std::string TwoDigits(int value) {
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The file number N of stamp + "_RawEEG_FileN.csv" (digits without a leading zero), if `name` is one.
std::optional<int> PartNumber(std::string_view name, std::string_view stamp) {
    const std::size_t prefix = stamp.size() + format::kRawPartInfix.size();
    // The size test comes first: it leaves at least one character between infix and extension and
    // keeps the substr positions below inside the name.
    if (name.size() <= prefix + format::kCsvExtension.size() || name.substr(0, stamp.size()) != stamp ||
        name.substr(stamp.size(), format::kRawPartInfix.size()) != format::kRawPartInfix ||
        !name.ends_with(format::kCsvExtension)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(prefix, name.size() - prefix - format::kCsvExtension.size());
    // Six digits fit an int. Refusing a leading zero gives each number a single spelling, so File2
    // and File02 cannot both claim place 2.
    if (digits.empty() || digits.size() > 6 || digits[0] == '0') {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first non-digit and still succeeds, so "1a" would read as 1 without
    // the check that it consumed everything.
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::string SessionStamp::DateText() const {
    return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day);
}

std::string SessionStamp::TimeText() const {
    return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::optional<SessionStamp> SessionFiles::ParseStamp(std::string_view fileName) {
    // The length is checked before any character is read, as ReadDigits relies on it. Text after
    // the stamp is not looked at; callers test the suffix themselves.
    if (fileName.size() < format::kStampLength || fileName[8] != 'T') {
        return std::nullopt;
    }
    SessionStamp s{};
    if (!ReadDigits(fileName, 0, 4, s.year) || !ReadDigits(fileName, 4, 2, s.month) ||
        !ReadDigits(fileName, 6, 2, s.day) || !ReadDigits(fileName, 9, 2, s.hour) ||
        !ReadDigits(fileName, 11, 2, s.minute) || !ReadDigits(fileName, 13, 2, s.second)) {
        return std::nullopt;
    }
    // The month range must be tested before DaysInMonth uses the month as an index. The time
    // fields need no lower bound, since plain digits cannot give a negative number. A stamp
    // beginning 20270229 is refused, one beginning 20280229 passes.
    if (s.year < 1 || s.month < 1 || s.month > 12 || s.day < 1 || s.day > DaysInMonth(s.year, s.month) || s.hour > 23 ||
        s.minute > 59 || s.second > 59) {
        return std::nullopt;
    }
    s.text = std::string{fileName.substr(0, format::kStampLength)};
    return s;
}

std::optional<double> SessionFiles::ParseElapsedSeconds(std::string_view text) {
    const std::size_t firstColon = text.find(':');
    // All positions follow from the first colon: two to nine hour digits before it, then at least
    // the six characters of ":mm:ss" starting at it.
    if (firstColon == std::string_view::npos || firstColon < 2 || firstColon > 9 || text.size() < firstColon + 6 ||
        text[firstColon + 3] != ':') {
        return std::nullopt;
    }
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (!ReadDigits(text, 0, firstColon, hours) || !ReadDigits(text, firstColon + 1, 2, minutes) ||
        !ReadDigits(text, firstColon + 4, 2, seconds) || minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    double fraction = 0.0;
    std::string_view rest = text.substr(firstColon + 6);
    if (!rest.empty()) {
        // After the seconds comes either nothing or a point with one to seven digits; a bare point
        // is refused.
        if (rest[0] != '.' || rest.size() < 2 || rest.size() > 8) {
            return std::nullopt;
        }
        double scale = 0.1;
        for (const char c : rest.substr(1)) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            fraction += (c - '0') * scale;
            scale /= 10.0;
        }
    }
    // "01:02:03.25" gives 3600 + 120 + 3 + 0.25 = 3723.25.
    return hours * 3600.0 + minutes * 60.0 + seconds + fraction;
}

std::string SessionFiles::SessionFileName(std::string_view stamp) {
    return std::string{stamp} + std::string{format::kSessionSuffix};
}

bool SessionFiles::IsSessionFileName(std::string_view fileName) {
    // The exact size rules out extra text between stamp and suffix, which ends_with alone would
    // let through.
    return fileName.size() == format::kStampLength + format::kSessionSuffix.size() &&
           fileName.ends_with(format::kSessionSuffix) && ParseStamp(fileName).has_value();
}

bool SessionFiles::IsRawFileName(std::string_view fileName) {
    const auto stamp = ParseStamp(fileName);
    if (!stamp) {
        return false;
    }
    return fileName.substr(format::kStampLength) == format::kRawSuffix || PartNumber(fileName, stamp->text);
}

runtime::Result<std::vector<fs::path>> SessionFiles::RawFilesOfStamp(const fs::path& folder, std::string_view stamp) {
    std::error_code ec;
    fs::directory_iterator it{folder, ec};
    if (ec) {
        return runtime::Error{folder.string() + ": cannot list the folder: " + ec.message()};
    }
    // Directory order is unspecified, so the map sorts by number; sorting by name would put File10
    // before File2.
    std::map<int, fs::path> parts;
    fs::path single;
    for (; it != fs::directory_iterator{}; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == stamp.size() + format::kRawSuffix.size() && name.starts_with(stamp) &&
            name.ends_with(format::kRawSuffix)) {
            single = it->path();
        } else if (const auto n = PartNumber(name, stamp)) {
            parts.emplace(*n, it->path());
        }
    }
    // A failed increment turns the iterator into the end iterator, so the loop just stops. Without
    // this check a partial listing would pass for a complete one.
    if (ec) {
        return runtime::Error{folder.string() + ": cannot list the folder: " + ec.message()};
    }
    std::vector<fs::path> files;
    if (!parts.empty()) {
        int expected = 1;
        for (const auto& [number, path] : parts) {
            // Numbers must run 1, 2, 3 without a gap. With File1 and File3 present, `expected` is
            // 2 when 3 comes up, and the error names File2.
            if (number != expected) {
                return runtime::Error{(folder / (std::string{stamp} + std::string{format::kRawPartInfix} +
                                                 std::to_string(expected) + std::string{format::kCsvExtension}))
                                          .string() +
                                      ": missing, so the raw EEG files of the recording are not continuous"};
            }
            files.push_back(path);
            ++expected;
        }
    } else if (!single.empty()) {
        files.push_back(single);
    }
    return files;
}

runtime::Result<std::vector<fs::path>> SessionFiles::RawFilesOf(const fs::path& rawFile) {
    const std::string name = rawFile.filename().string();
    const auto stamp = ParseStamp(name);
    // The name is checked before the disk is touched, so a wrong name is reported as such even if
    // no such file exists.
    if (!stamp || !IsRawFileName(name)) {
        return runtime::Error{rawFile.string() + ": not a raw EEG file name (stamp + \"" +
                              std::string{format::kRawSuffix} + "\" or stamp + \"" +
                              std::string{format::kRawPartInfix} + "N" + std::string{format::kCsvExtension} +
                              "\", where the stamp is the start time yyyyMMddTHHmmss)"};
    }
    std::error_code ec;
    if (!fs::is_regular_file(rawFile, ec)) {
        return runtime::Error{rawFile.string() + (fs::exists(rawFile, ec) ? ": not a file" : ": no such file")};
    }
    // A single-file recording is complete in itself, so the folder is not searched for others.
    if (name.substr(format::kStampLength) == format::kRawSuffix) {
        return std::vector<fs::path>{rawFile};
    }
    // A bare file name has an empty parent path, which cannot be listed; "." stands for the
    // current folder instead.
    const fs::path folder = rawFile.has_parent_path() ? rawFile.parent_path() : fs::path{"."};
    // Numbered files take precedence over a single-file name of the same stamp, so this is the numbered set.
    return RawFilesOfStamp(folder, stamp->text);
}

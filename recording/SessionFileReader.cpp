/*
 * Parses a session file from text held in memory: an optional summary, the header of the rows,
 * then the rows. The first line decides whether a summary is expected, and from there the order of
 * lines is fixed. A line that does not fit ends the parse with its number, except for a cut last
 * row in a file without a summary. Rows are stored only on request, but their count and their
 * first and last times are taken either way.
 */
#include "recording/SessionFileReader.h"

#include <charconv>
#include <cmath>

#include "recording/SessionFiles.h"
#include "runtime/WholeFile.h"

namespace format = SessionFileFormat;

namespace {

// Walks the text without copying it. The lines it hands out are views, so the text must outlive
// them.
class Lines {
public:
    explicit Lines(std::string_view text) : text_{text} {
        if (text_.starts_with("\xEF\xBB\xBF")) {
            text_.remove_prefix(3);
        }
    }
    // The next line without its line end; `ended` tells whether a line break followed it.
    bool Next(std::string_view& line, bool& ended) {
        if (at_ >= text_.size()) {
            return false;
        }
        const std::size_t nl = text_.find('\n', at_);
        ended = nl != std::string_view::npos;
        const std::size_t end = ended ? nl : text_.size();
        line = text_.substr(at_, end - at_);
        // After a last line without a line break this is one past the size, which is why the check
        // above uses >=. After a final line break it equals the size, so no extra empty line
        // follows.
        at_ = end + 1;
        ++number_;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        return true;
    }
    // The number of the line handed out last, counting from 1. A failed Next leaves it unchanged,
    // so naming a missing line takes number() + 1.
    int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t at_{0};
    int number_{0};
};

bool IsDigits(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Reads the 23 numbers after the time field. "N2" writes group commas from 1000 on, so a field without a
// decimal point is the head of a grouped number: it goes on with three-digit groups and ends with the group
// that holds the point ("1", "234.56" is 1234.56).
bool ParseValues(std::string_view rest, std::array<float, format::kSessionFields - 1>& values) {
    std::size_t count = 0;
    std::string joined;
    std::size_t at = 0;
    bool more = !rest.empty();
    while (more) {
        const std::size_t comma = rest.find(',', at);
        std::string_view field = rest.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        more = comma != std::string_view::npos;
        // On the last field `comma` is npos and this wraps to 0. `more` is false by then, so the
        // position is not used again.
        at = comma + 1;
        if (count == values.size()) {
            return false;
        }
        std::optional<float> value;
        if (field.find('.') != std::string_view::npos) {
            value = SessionFileReader::ParseNumber(field);
        } else {
            // The fields "1", "234" and "567.89" are joined step by step to "1234567.89" and fill
            // one place in `values`.
            joined.assign(field);
            bool complete = false;
            while (more && !complete) {
                const std::size_t next = rest.find(',', at);
                const std::string_view group =
                    rest.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
                more = next != std::string_view::npos;
                at = next + 1;
                const std::size_t point = group.find('.');
                // A middle group must be exactly three digits, and the last must have its point
                // right after three. "1" followed by "23.45" is thus refused and not read as
                // 123.45. ParseNumber checks what comes after the point.
                if (point == std::string_view::npos ? !(group.size() == 3 && IsDigits(group))
                                                    : point != 3 || !IsDigits(group.substr(0, 3))) {
                    return false;
                }
                joined.append(group);
                complete = point != std::string_view::npos;
            }
            // The line ran out before a group with a point. A number written without decimals is
            // therefore refused, even as the last field.
            if (!complete) {
                return false;
            }
            value = SessionFileReader::ParseNumber(joined);
        }
        if (!value) {
            return false;
        }
        values[count++] = *value;
    }
    return count == values.size();
}

// `row` is written only after the time and all values have parsed, so a refused line leaves it as
// it was.
bool ParseRow(std::string_view line, SessionRow& row) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    const auto time = SessionFiles::ParseElapsedSeconds(line.substr(0, comma));
    std::array<float, format::kSessionFields - 1> values{};
    if (!time || !ParseValues(line.substr(comma + 1), values)) {
        return false;
    }
    row.timeSeconds = *time;
    row.attention = values[0];
    row.relaxation = values[1];
    row.mentalWorkload = values[2];
    for (std::size_t c = 0; c < format::kChannels; ++c) {
        for (std::size_t b = 0; b < format::kBands; ++b) {
            // The first three values are the mental states, then each channel has its five bands
            // in a row. Channel 2, band 3 is values[3 + 2 * 5 + 3], or values[16], the "Beta
            // Center-Left" column.
            row.bands[c][b] = values[3 + c * format::kBands + b];
        }
    }
    return true;
}

runtime::Error LineError(const std::string& label, int line, const std::string& what) {
    return runtime::Error{label + ":" + std::to_string(line) + ": " + what};
}

}  // namespace

// Averages one band over the channels. `band` is used as an index without a check, so the caller
// must keep it below kBands.
float SessionRow::BandAverage(std::size_t band) const {
    float sum = 0.0F;
    for (const auto& channel : bands) {
        sum += channel[band];
    }
    return sum / static_cast<float>(bands.size());
}

std::optional<float> SessionFileReader::ParseNumber(std::string_view text) {
    // Declared outside the block because `text` may point into it until the end of the function.
    std::string plain;
    // Drops commas wherever they stand, so "1,234.56" becomes 1234.56. This suits a text known to
    // hold a single number; in a row, ParseValues must first find out which commas separate
    // fields.
    if (text.find(',') != std::string_view::npos) {
        for (const char c : text) {
            if (c != ',') {
                plain.push_back(c);
            }
        }
        text = plain;
    }
    if (text.empty()) {
        return std::nullopt;
    }
    float value = 0.0F;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12.5 s" is refused, and so are "inf" and "nan", which
    // from_chars accepts.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

runtime::Result<SessionFileContent> SessionFileReader::Read(const std::filesystem::path& file, Rows rows) {
    auto text = runtime::WholeFile::Read(file, kMaxFileBytes);
    if (!text) {
        return runtime::Error{text.error()};
    }
    return Parse(*text, file.string(), rows);
}

runtime::Result<SessionFileContent> SessionFileReader::Parse(std::string_view text, const std::string& label,
                                                             Rows rows) {
    SessionFileContent content;
    Lines lines{text};
    std::string_view line;
    bool ended = false;
    if (!lines.Next(line, ended)) {
        return runtime::Error{label + ": the file is empty"};
    }
    if (line.starts_with(format::kDateLabel)) {
        SessionFileSummary summary;
        const std::pair<std::string_view, std::string*> texts[] = {
            {format::kDateLabel, &summary.date},
            {format::kTimeStartedLabel, &summary.timeStarted},
            {format::kTimeEndedLabel, &summary.timeEnded},
            {format::kFirstDataLabel, &summary.timeOfFirstData},
            {format::kLastDataLabel, &summary.timeOfLastData},
            {format::kDurationLabel, &summary.duration},
        };
        bool first = true;
        for (const auto& [prefix, target] : texts) {
            // The first line was already read to recognise the summary, so the first pass must not
            // fetch another.
            if (!first && !lines.Next(line, ended)) {
                return LineError(label, lines.number() + 1, "the summary ends early");
            }
            first = false;
            if (!line.starts_with(prefix)) {
                return LineError(label, lines.number(),
                                 "the summary line should begin with \"" + std::string{prefix} + "\"");
            }
            // Copied, because `line` only views the text, which Read releases when it returns.
            target->assign(line.substr(prefix.size()));
        }
        // The duration is the last entry of the table, so lines.number() still names its line.
        const auto duration = SessionFiles::ParseElapsedSeconds(summary.duration);
        if (!duration) {
            return LineError(label, lines.number(), "the duration \"" + summary.duration + "\" is not HH:mm:ss.f");
        }
        summary.durationSeconds = *duration;
        if (!lines.Next(line, ended) || !line.empty()) {
            return LineError(label, lines.number(), "an empty line should follow the duration");
        }
        for (std::size_t i = 0; i < format::kAverageCount; ++i) {
            const std::string_view prefix = format::kAverageLabels[i];
            if (!lines.Next(line, ended) || !line.starts_with(prefix)) {
                return LineError(label, lines.number(),
                                 "the summary line should begin with \"" + std::string{prefix} + "\"");
            }
            const auto value = ParseNumber(line.substr(prefix.size()));
            if (!value) {
                return LineError(label, lines.number(), "the average is not a number");
            }
            summary.averages[i] = *value;
            summary.averageLines[i] = std::string{line};
        }
        if (!lines.Next(line, ended) || !line.empty()) {
            return LineError(label, lines.number(), "an empty line should follow the averages");
        }
        if (!lines.Next(line, ended) || line != format::kValuesLabel) {
            return LineError(label, lines.number(),
                             "the summary should end with \"" + std::string{format::kValuesLabel} + "\"");
        }
        // Set only once the summary is complete. From here on its presence selects the message for
        // a wrong header and rules out a cut last row.
        content.summary = std::move(summary);
        if (!lines.Next(line, ended)) {
            return LineError(label, lines.number() + 1, "the header of the rows is missing");
        }
    }
    // `line` is the first line of the file if there was no summary, otherwise the one just fetched
    // after it.
    if (line != format::kSessionHeader) {
        return LineError(label, lines.number(),
                         content.summary ? "the header of the rows is not the session header"
                                         : "not a session file: it begins with neither a summary nor the header");
    }
    SessionRow row;
    while (lines.Next(line, ended)) {
        if (line.empty()) {
            continue;
        }
        if (!ParseRow(line, row)) {
            // A crash can stop the recorder mid-row; only a saved session has a summary, so only in one
            // without is a cut last line expected.
            if (!ended && !content.summary) {
                // The cut row is neither counted nor stored, and the rows before it are returned
                // as a success.
                content.lastRowCut = true;
                break;
            }
            return LineError(label, lines.number(), "the row is not a time and 23 numbers");
        }
        // The count is still 0 only at the first good row. Empty lines do not reach this point, so
        // they do not affect the count or the times.
        if (content.rowCount == 0) {
            content.firstRowSeconds = row.timeSeconds;
        }
        content.lastRowSeconds = row.timeSeconds;
        ++content.rowCount;
        // Without Rows::Keep memory does not grow with the number of rows, yet each row is still
        // parsed and checked.
        if (rows == Rows::Keep) {
            content.rows.push_back(row);
        }
    }
    return content;
}

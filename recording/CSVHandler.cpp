/*
 * Turns CSV text into rows of strings and back, and moves such text between files and memory. A
 * file's bytes are decoded to UTF-8 first; text is then cut into lines, and lines into fields,
 * either at a plain separator or by a pattern, where each field is also trimmed. Lines and matches
 * are views into one text, and fields become strings of their own when they enter a row, so that
 * text must stay alive and unchanged until the rows are built.
 */
#include "recording/CSVHandler.h"

#include <filesystem>
#include <iterator>
// libstdc++'s regular expressions trip a false maybe-uninitialized warning in sanitizer builds of g++ 12.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "runtime/Strings.h"
#include "runtime/Utf8.h"
#include "runtime/WholeFile.h"

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    runtime::SplitViews(text, '\n', lines);
    return lines;
}

// FieldEnd knows only the plain double quote, so the curly ones have to be changed before any
// matching. Each shrinks from three bytes to one, so the result is a new string and the views have
// to be taken from it.
std::string ReplaceTypographicQuotes(std::string_view text) {
    std::string out{runtime::Replace(text, "\u201C", "\"")};
    return runtime::Replace(out, "\u201D", "\"");
}

// The end of the match of FieldPattern that starts at `start`, or npos when none starts there. The prefix is
// "^" at the very start and "," elsewhere. A quoted run is tried first: the regular expression's greedy loop
// passes through pairs of quotes, so it closes at the first run of quotes of odd length (taking all of it); when
// every run is even it backtracks and closes one quote before the end of the last run. With no closing quote
// the run of non-commas is taken instead.
std::size_t FieldEnd(std::string_view line, std::size_t start) {
    std::size_t q{0};
    if (start == 0) {
        q = 0;
    } else if (start < line.size() && line[start] == ',') {
        q = start + 1;
    } else {
        return std::string_view::npos;
    }
    if (q < line.size() && line[q] == '"') {
        std::size_t i{q + 1};
        std::size_t lastEvenEnd{std::string_view::npos};
        while (i < line.size()) {
            if (line[i] != '"') {
                ++i;
                continue;
            }
            // In `"a""b",c` the run at 2 has length 2, a doubled quote inside the field; the run
            // at 5 has length 1 and closes the field, giving end 6.
            const std::size_t runStart{i};
            while (i < line.size() && line[i] == '"') {
                ++i;
            }
            const std::size_t runLength{i - runStart};
            if (runLength % 2 == 1) {
                return i;
            }
            // In `"a""` the only run is even and leaves `i` at 4, so 3 is kept as the end and the
            // match is `"a"`.
            lastEvenEnd = i - 1;
        }
        if (lastEvenEnd != std::string_view::npos) {
            return lastEvenEnd;
        }
    }
    // Reached by an unquoted field, or when no quote follows the opening one. An empty line gives
    // end 0, an empty match, so it still has one field.
    const std::size_t comma{line.find(',', q)};
    return comma == std::string_view::npos ? line.size() : comma;
}

// Successive matches with the class library's rule for empty matches: the next search starts one character
// after an empty match, and ends there when the text is used up.
template <class MatchFrom>
void ForEachMatch(std::string_view line, MatchFrom&& matchFrom, std::vector<std::string_view>& out) {
    std::size_t pos{0};
    bool previousEmpty{false};
    while (true) {
        // An empty match leaves `pos` where it was; without this step the same match would be
        // found for ever.
        if (previousEmpty) {
            if (pos >= line.size()) {
                return;
            }
            ++pos;
        }
        std::size_t start{0};
        std::size_t end{0};
        if (!matchFrom(pos, start, end)) {
            return;
        }
        out.push_back(line.substr(start, end - start));
        previousEmpty = end == start;
        pos = end;
    }
}

}  // namespace

CSVHandler::Rows CSVHandler::CsvToStringArr2D(std::string_view csv, int topLinesToExclude, char separator) {
    const std::vector<std::string_view> lines{SplitLines(csv)};
    Rows rows;
    for (std::size_t i{static_cast<std::size_t>(std::max(topLinesToExclude, 0))}; i < lines.size(); ++i) {
        rows.push_back(runtime::Split(lines[i], separator));
    }
    return rows;
}

std::vector<std::string_view> CSVHandler::MatchFields(std::string_view line) {
    std::vector<std::string_view> fields;
    ForEachMatch(
        line,
        [line](std::size_t from, std::size_t& start, std::size_t& end) {
            for (std::size_t s{from}; s <= line.size(); ++s) {
                const std::size_t e{FieldEnd(line, s)};
                if (e != std::string_view::npos) {
                    start = s;
                    end = e;
                    return true;
                }
                if (s > 0) {
                    // Only a comma can start a later match.
                    const std::size_t comma{line.find(',', s + 1)};
                    if (comma == std::string_view::npos) {
                        return false;
                    }
                    // The loop's increment then puts `s` on the comma itself. Text between a
                    // closing quote and the next comma is skipped: in `"a"x,b` the second match
                    // starts at 4 and is `,b`.
                    s = comma - 1;
                }
            }
            return false;
        },
        fields);
    return fields;
}

// The order of the steps counts: a match after the first carries its comma in front of the quote,
// so with ',' and '"' the match `,"a""b"` becomes `a""b`. Doubled quotes within the field stay as
// they are.
std::string CSVHandler::CleanField(std::string_view field, char significantChar1, char significantChar2) {
    std::size_t begin{0};
    while (begin < field.size() && field[begin] == significantChar1) {
        ++begin;
    }
    while (begin < field.size() && field[begin] == significantChar2) {
        ++begin;
    }
    std::size_t end{field.size()};
    // The bound at `begin` makes a field of nothing but such characters, like `""`, come out
    // empty.
    while (end > begin && field[end - 1] == significantChar2) {
        --end;
    }
    return std::string{field.substr(begin, end - begin)};
}

CSVHandler::Rows CSVHandler::CsvToStringArr2D(std::string_view csv, int topLinesToExclude,
                                              std::string_view csvSplitRegexPattern, char significantChar1,
                                              char significantChar2) {
    const std::string text{ReplaceTypographicQuotes(csv)};
    const std::vector<std::string_view> lines{SplitLines(text)};
    const std::size_t first{static_cast<std::size_t>(std::max(topLinesToExclude, 0))};
    Rows rows;
    std::vector<std::string_view> matches;

    // Only the exact text of FieldPattern takes the scanner; an equivalent pattern spelt
    // differently goes through std::regex.
    const bool fieldPattern{csvSplitRegexPattern == FieldPattern};
    std::regex pattern;
    if (!fieldPattern) {
        try {
            pattern = std::regex{csvSplitRegexPattern.begin(), csvSplitRegexPattern.end()};
        } catch (const std::regex_error& e) {
            engine::Log::Error("CSV pattern does not compile: " + std::string{csvSplitRegexPattern} + " (" + e.what() +
                               ")");
            return rows;
        }
    }
    for (std::size_t i{first}; i < lines.size(); ++i) {
        const std::string_view line{lines[i]};
        matches.clear();
        if (fieldPattern) {
            matches = MatchFields(line);
        } else {
            try {
                ForEachMatch(
                    line,
                    [&](std::size_t from, std::size_t& start, std::size_t& end) {
                        if (from > line.size()) {
                            return false;
                        }
                        std::match_results<std::string_view::const_iterator> m;
                        // Past the start, the flag tells the engine that a character precedes the
                        // range, so "^" does not match in the middle of a line and "\b" sees the
                        // real neighbour.
                        const auto flags{from > 0 ? std::regex_constants::match_prev_avail
                                                  : std::regex_constants::match_default};
                        if (!std::regex_search(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), m, pattern,
                                               flags)) {
                            return false;
                        }
                        start = from + static_cast<std::size_t>(m.position(0));
                        end = start + static_cast<std::size_t>(m.length(0));
                        return true;
                    },
                    matches);
            } catch (const std::regex_error& e) {
                // The search itself can throw, for instance when a match grows too complex. Fields
                // found before that are kept and the row is still added, so rows and lines stay in
                // step.
                engine::Log::Error("CSV pattern failed on a line: " + std::string{e.what()});
            }
        }
        std::vector<std::string> row;
        row.reserve(matches.size());
        for (const std::string_view match : matches) {
            row.push_back(CleanField(match, significantChar1, significantChar2));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Four bytes make one code point, taken from the highest byte down: the little-endian bytes AC 20
// 00 00 are read from the back and give 0x20AC. One to three bytes left over at the end are
// dropped.
std::string Utf32ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    for (std::size_t i{0}; i + 3 < bytes.size(); i += 4) {
        std::uint32_t value{0};
        for (std::size_t k{0}; k < 4; ++k) {
            const auto byte{static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]))};
            value = (value << 8U) | byte;
        }
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they become the
        // replacement character.
        const bool valid{value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)};
        runtime::AppendUtf8(out, valid ? static_cast<char32_t>(value) : runtime::ReplacementCharacter);
    }
    return out;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos{0};
    // The loop ends only because DecodeUtf8 moves `pos` forward, so it has to do that on a bad
    // byte too.
    while (pos < text.size()) {
        runtime::AppendUtf8(out, runtime::DecodeUtf8(text, pos));
    }
    return out;
}

}  // namespace

runtime::Result<std::vector<std::uint8_t>> CSVHandler::ReadCsvContentAsBytes(const std::string& filename) {
    const auto bytes{runtime::WholeFile::Read(filename, MaxCsvFileBytes)};
    if (!bytes) {
        return runtime::Error{"Could not read " + bytes.error()};
    }
    return DecodeCsvContent(*bytes);
}

std::vector<std::uint8_t> CSVHandler::DecodeCsvContent(std::string_view bytes) {
    // An input shorter than the mark compares as unequal, so an empty input falls through to the
    // last branch.
    const auto starts = [&bytes](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
    std::string text;
    // The UTF-32 little-endian mark begins with the two bytes of the UTF-16 one, so it has to be
    // tested first. The explicit length 4 is needed because the mark contains zero bytes, at which
    // a plain literal would end.
    if (starts(std::string_view{"\xFF\xFE\0\0", 4})) {
        text = Utf32ToUtf8(std::string_view{bytes}.substr(4), false);
    } else if (starts(std::string_view{"\0\0\xFE\xFF", 4})) {
        text = Utf32ToUtf8(std::string_view{bytes}.substr(4), true);
    } else if (starts("\xFF\xFE")) {
        text = runtime::FromUtf16LittleEndianBytes(std::string_view{bytes}.substr(2));
    } else if (starts("\xFE\xFF")) {
        std::string swapped{bytes.substr(2)};
        // Swapping each pair lets one converter serve both byte orders: 20 AC becomes AC 20. An
        // odd last byte stays where it is.
        for (std::size_t i{0}; i + 1 < swapped.size(); i += 2) {
            std::swap(swapped[i], swapped[i + 1]);
        }
        text = runtime::FromUtf16LittleEndianBytes(swapped);
    } else if (starts("\xEF\xBB\xBF")) {
        text = ValidUtf8(std::string_view{bytes}.substr(3));
    } else {
        text = ValidUtf8(bytes);
    }
    return std::vector<std::uint8_t>{text.begin(), text.end()};
}

runtime::Result<std::string> CSVHandler::WriteCsv(std::string_view content, const std::string& directory,
                                                  std::string filename) {
    if (filename.find(".csv") == std::string::npos) {
        filename += ".csv";
    }
    const std::filesystem::path target{std::filesystem::path{directory} / filename};
    std::error_code error;
    // An empty directory leaves a path relative to the working directory, with no folder to
    // create.
    if (!directory.empty()) {
        std::filesystem::create_directories(directory, error);
        if (error) {
            return runtime::Error{"Could not create " + directory + ": " + error.message()};
        }
    }
    if (auto written = engine::AtomicFile::Write(target, content); !written) {
        return runtime::Error{written.error()};
    }
    return target.string();
}

std::string CSVHandler::StringArr2DToString(const Rows& stringArr, std::string_view header) {
    std::string out{header};
    // With the header "h\n" and the rows {"a", ",", "b"} and {"c"} the result is "h\na,b\nc".
    for (std::size_t r{0}; r < stringArr.size(); ++r) {
        for (const std::string& field : stringArr[r]) {
            out += field;
        }
        if (r + 1 < stringArr.size()) {
            out += '\n';
        }
    }
    return out;
}

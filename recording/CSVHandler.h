#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

// Splits CSV text into rows of fields and writes CSV files. The text tables, the session files and the graph
// panels share it. Stateless; safe from any thread.
class CSVHandler {
public:
    CSVHandler() = delete;

    using Rows = std::vector<std::vector<std::string>>;

    // The field pattern of the text tables: a field is a double-quoted run (which may hold commas and doubled
    // quotes) or a run of characters other than the comma, each after the start of the line or a comma.
    static constexpr std::string_view FieldPattern{R"((?:^|,)("(?:[^"]+|"")*"|[^,]*))"};

    // Splits at every "\n", drops the first `topLinesToExclude` lines and splits every remaining line at every
    // `separator`, with no quoting: a carriage return before a line break stays in the line's last field. The
    // last line is a row even when it is empty.
    static Rows CsvToStringArr2D(std::string_view csv, int topLinesToExclude, char separator);

    // Replaces the typographic double quotes (U+201C, U+201D) by plain ones, splits at "\n", drops the first
    // `topLinesToExclude` lines and takes the successive matches of `csvSplitRegexPattern` in each line as its
    // fields (the next search starts where a match ended, one character further after an empty match). Each
    // field loses its leading `significantChar1` characters, then its leading and trailing `significantChar2`
    // characters. FieldPattern is matched by a linear scanner with the same results as the regular expression,
    // so a line with an unterminated quote cannot make it backtrack for ever; other patterns use the ECMAScript
    // grammar of std::regex. A pattern that does not compile gives no rows and an error line in the log.
    static Rows CsvToStringArr2D(std::string_view csv, int topLinesToExclude, std::string_view csvSplitRegexPattern,
                                 char significantChar1, char significantChar2);

    // The fields of one line by FieldPattern, uncleaned (each match as it stands).
    static std::vector<std::string_view> MatchFields(std::string_view line);
    // A matched field with its leading `significantChar1`, then leading and trailing `significantChar2` removed.
    static std::string CleanField(std::string_view field, char significantChar1, char significantChar2);

    // The largest file ReadCsvContentAsBytes takes: an hour of raw EEG rows is about 22 MB.
    static constexpr std::size_t MaxCsvFileBytes{64u << 20};

    // The file's whole text as UTF-8 bytes (DecodeCsvContent of a regular file of at most MaxCsvFileBytes). A
    // folder, a device or a larger file is a failure with the reason.
    static runtime::Result<std::vector<std::uint8_t>> ReadCsvContentAsBytes(const std::string& filename);
    // A file's bytes as UTF-8: a UTF-8 byte-order mark is dropped, a UTF-16 or UTF-32 text (by its byte-order
    // mark) is converted, invalid UTF-8 becomes U+FFFD.
    static std::vector<std::uint8_t> DecodeCsvContent(std::string_view bytes);

    // Writes `content` as the whole file `directory`/`filename` (".csv" appended when the name does not contain
    // it anywhere), creating the folder, replacing any file of that name atomically. Returns the path written.
    static runtime::Result<std::string> WriteCsv(std::string_view content, const std::string& directory,
                                                 std::string filename);

    // `header`, then every row's fields joined with nothing between them, rows separated by "\n" (none after
    // the last, none after the header): separators, if wanted, are part of the fields.
    static std::string StringArr2DToString(const Rows& stringArr, std::string_view header);
};

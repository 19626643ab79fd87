/*
 * Splits table text into rows and fields with the help of CSVHandler and adds key and text pairs
 * to a map owned by the caller. The readers add to the map without clearing it, so keys from
 * earlier calls count as repeated too. Present is applied at lookup, not while reading, so the
 * maps keep the raw text.
 */
#include "localization/TextTableReader.h"

#include <vector>

#include "engine/core/Log.h"
#include "recording/CSVHandler.h"
#include "runtime/Format.h"
#include "runtime/Strings.h"

std::string TextTableReader::PleaseFix(std::string_view source, std::string_view key, int line) {
    return runtime::Format("Please fix. {0} {1} line: {2}", source, key, line);
}

void TextTableReader::ReadTable(std::string_view collectionName, std::string_view text, Table& target) {
    const CSVHandler::Rows rows{CSVHandler::CsvToStringArr2D(text, 1, CSVHandler::FieldPattern, ',', '"')};
    int line{0};
    for (const auto& row : rows) {
        ++line;
        const std::string key{row.empty() ? std::string{} : row[0]};
        // The size test comes first in effect: row[1] below is reached only with two fields or
        // more, and a row without fields is logged with an empty key.
        if (row.size() < 2 || target.contains(key)) {
            engine::Log::Error(PleaseFix(collectionName, key, line));
            continue;
        }
        target.emplace(key, row[1]);
    }
}

int TextTableReader::ReadCustomFile(std::string_view fileName, std::string_view text, int languageColumn,
                                    Table& target) {
    std::vector<std::string_view> pieces;
    runtime::SplitViews(text, '\n', pieces);
    // The text "a,x\nb,y\n" splits into three pieces, the last one empty, which gives two entries.
    // Skipped lines are included in this count.
    const int entries{static_cast<int>(pieces.size()) - 1};
    for (int i{0}; i < entries; ++i) {
        const std::vector<std::string_view> fields{CSVHandler::MatchFields(pieces[static_cast<std::size_t>(i)])};
        const std::string key{fields.empty() ? std::string{} : CSVHandler::CleanField(fields[0], ',', '"')};
        // Column 0 is the key itself: with no language chosen the key is its own text.
        if (languageColumn < 0 || static_cast<std::size_t>(languageColumn) >= fields.size() || target.contains(key)) {
            engine::Log::Error(PleaseFix(fileName, key, i + 1));
            continue;
        }
        target.emplace(key, CSVHandler::CleanField(fields[static_cast<std::size_t>(languageColumn)], ',', '"'));
    }
    return entries;
}

int TextTableReader::ReadBankAsset(std::string_view assetName, std::string_view text, Table& target) {
    std::vector<std::string_view> pieces;
    runtime::SplitViews(text, '\n', pieces);
    int entries{0};
    for (std::size_t i{1}; i + 1 < pieces.size(); ++i) {
        ++entries;
        const std::vector<std::string_view> fields{CSVHandler::MatchFields(pieces[i])};
        const std::string key{fields.empty() ? std::string{} : CSVHandler::CleanField(fields[0], ',', '"')};
        const int line{static_cast<int>(i) + 1};
        if (fields.size() < 2) {
            engine::Log::Error(PleaseFix(assetName, key, line));
            continue;
        }
        if (target.contains(key)) {
            engine::Log::Error(PleaseFix(assetName, fields[1], line));
            continue;
        }
        target.emplace(key, CSVHandler::CleanField(fields[1], ',', '"'));
    }
    return entries;
}

std::string TextTableReader::Present(std::string_view text, Language language) {
    // The pattern is two characters, a backslash and an n, as typed in a table; real line breaks
    // are left alone.
    std::string shown{runtime::Replace(text, "\\n", "\n")};
    if (language == Language::EN) {
        shown = runtime::Replace(shown, "\uFF0C", ",");
    }
    return shown;
}

#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "localization/Language.h"

// Reads the app's text tables into key-to-text maps: the CSV assets of the text handler, its custom text files
// and the assets of a TextBank. Every table keeps the first entry of a repeated key; a repeated key and a row
// without a text are skipped and logged as an error beginning "Please fix. ", and reading goes on. Stateless.
class TextTableReader {
public:
    TextTableReader() = delete;

    using Table = std::unordered_map<std::string, std::string>;

    // A CSV asset: one header line, then key and text by the field pattern (typographic quotes read as plain
    // ones). The error names the collection, the key and the row among the data rows, counted from 1.
    static void ReadTable(std::string_view collectionName, std::string_view text, Table& target);

    // A custom text file's text (already decoded): no header; every line but the piece after the last line
    // break is an entry of a key followed by one column per language; the text is the column `languageColumn`
    // (1 = EN; 0 gives the key itself). Returns the number of entries read (the lines before the last line break).
    static int ReadCustomFile(std::string_view fileName, std::string_view text, int languageColumn, Table& target);

    // A TextBank asset: a header line, then the lines before the last line break, without the typographic-quote
    // replacement. A repeated key's error shows the text field as matched and the line number in the file,
    // counted from 1. Returns the number of entries read.
    static int ReadBankAsset(std::string_view assetName, std::string_view text, Table& target);

    // What a looked-up text shows: backslash and "n" become a line break; in English the fullwidth comma
    // becomes ",".
    static std::string Present(std::string_view text, Language language);

    // The error of a skipped row.
    static std::string PleaseFix(std::string_view source, std::string_view key, int line);
};

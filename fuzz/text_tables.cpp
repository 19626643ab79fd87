// Feeds arbitrary text to the readers of the text tables: a CSV asset of the text handler, a custom text file in
// any language column, a TextBank asset, the look-ups of a collection, and the field pattern itself. The first
// byte picks the reader (and the column or language); the rest is the text, split at the first NUL where a
// reader takes a key too. Besides crashes it checks that the linear field scanner splits every line exactly as
// the regular expression it stands for, which runs on short lines only (the expression backtracks
// exponentially on an unterminated quote).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "localization/Language.h"
#include "localization/TextAssetCollection.h"
#include "localization/TextTableReader.h"
#include "recording/CSVHandler.h"

using fuzzsupport::Require;

namespace {

// The same expression as the field pattern, in a spelling that the reader does not recognise, so that it runs
// through std::regex.
const std::string kRegexFieldPattern = "(?:" + std::string{CSVHandler::FieldPattern} + ")";
constexpr std::size_t kRegexLineBytes = 16;
constexpr std::size_t kRegexTextBytes = 512;

bool ShortLines(std::string_view text) {
    if (text.size() > kRegexTextBytes) {
        return false;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop - start > kRegexLineBytes) {
            return false;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    if (size == 0) {
        return 0;
    }
    const std::uint8_t pick = data[0];
    const std::string_view text = fuzzsupport::AsText(data + 1, size - 1);
    const auto language = static_cast<Language>(pick % (LanguageCount + 1));
    TextTableReader::Table table;

    switch (pick % 6) {
        case 0:
            TextTableReader::ReadTable("UIText", text, table);
            break;
        case 1: {
            const int column = (pick / 6) % (LanguageCount + 2) - 1;
            const int entries = TextTableReader::ReadCustomFile("custom.csv", text, column, table);
            Require(entries >= 0 && table.size() <= static_cast<std::size_t>(entries));
            break;
        }
        case 2: {
            const int entries = TextTableReader::ReadBankAsset("bank", text, table);
            Require(entries >= 0 && table.size() <= static_cast<std::size_t>(entries));
            break;
        }
        case 3: {
            const auto parts = fuzzsupport::SplitAtNul(text, 2);
            TextAssetCollection collection;
            collection.name = "UIText";
            collection.AddEntry(std::make_shared<const TextAsset>(TextAsset{"EN", std::string{parts.back()}}));
            collection.AddEntry(std::make_shared<const TextAsset>(TextAsset{"DE", std::string{parts.front()}}));
            (void)collection.GetAllKeys();
            (void)collection.GetSpecificTranslation(parts.front(), language);
            (void)collection.GetAllKeyTranslations(parts.front());
            break;
        }
        case 4:
            (void)TextTableReader::Present(text, language);
            break;
        default: {
            const int skip = (pick / 6) % 3;
            const auto scanned = CSVHandler::CsvToStringArr2D(text, skip, CSVHandler::FieldPattern, ',', '"');
            if (ShortLines(text)) {
                const auto matched = CSVHandler::CsvToStringArr2D(text, skip, kRegexFieldPattern, ',', '"');
                Require(scanned == matched);
            }
            break;
        }
    }
    return 0;
}

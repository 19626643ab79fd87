// Feeds arbitrary bytes as a CSV file to the reader of the session and custom text files: the file's bytes are
// decoded by their byte-order mark and must come out as well-formed UTF-8, the same from memory as from the
// file; the text is then split into rows with a separator and with the field pattern, both with a few header
// lines skipped. The first byte picks the separator and how many lines are skipped.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "recording/CSVHandler.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    if (size == 0) {
        return 0;
    }
    static constexpr char kSeparators[] = {',', ';', '\t', '|'};
    const char separator = kSeparators[data[0] % 4];
    const int skip = (data[0] / 4) % 4 - 1;
    const std::string path = (fuzzsupport::ScratchDir() / "input.csv").string();
    fuzzsupport::WriteFile(path, fuzzsupport::AsText(data + 1, size - 1));

    const auto decoded = CSVHandler::DecodeCsvContent(fuzzsupport::AsText(data + 1, size - 1));
    auto bytes = CSVHandler::ReadCsvContentAsBytes(path);
    Require(bytes.has_value() && *bytes == decoded);
    const std::string text{decoded.begin(), decoded.end()};
    Require(fuzzsupport::IsValidUtf8(text));

    const auto rows = CSVHandler::CsvToStringArr2D(text, skip, separator);
    const auto fields = CSVHandler::CsvToStringArr2D(text, skip, CSVHandler::FieldPattern, ',', '"');
    Require(rows.size() == fields.size());
    (void)CSVHandler::StringArr2DToString(rows, "header");
    return 0;
}

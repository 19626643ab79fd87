/*
 * Reads a raw EEG text into blocks of one second each. Load fetches the file's text and Parse
 * walks it line by line: a wrong header fails the whole file, whereas a bad data row costs a
 * warning and that row. ParseRow never looks at the time field, so gaps or repeats in it go
 * unnoticed.
 */
#include "sim/RawEegRecording.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "sim/AttentionModelFiles.h"

namespace sim {

namespace {

bool ParseRow(std::string_view line, RawEegRecording::Block& block) {
    // The first field is the time; then exactly 1000 values.
    std::size_t comma{line.find(',')};
    std::size_t count{0};
    while (comma != std::string_view::npos) {
        const std::size_t start{comma + 1};
        comma = line.find(',', start);
        std::string_view field{
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)};
        // The number must fill the whole field, so trailing spaces and carriage returns are cut
        // first; a leading space still rejects the row.
        while (!field.empty() && (field.back() == '\r' || field.back() == ' ')) {
            field.remove_suffix(1);
        }
        // Just an empty last field is forgiven; one between two commas goes on to from_chars,
        // fails there and rejects the row.
        if (field.empty() && comma == std::string_view::npos) {
            break;  // a row may end with ","
        }
        if (count == block.size()) {
            return false;
        }
        float value{0.0F};
        const auto [ptr, ec]{std::from_chars(field.data(), field.data() + field.size(), value)};
        if (ec != std::errc{} || ptr != field.data() + field.size()) {
            return false;
        }
        block[count++] = value;
    }
    return count == block.size();
}

}  // namespace

runtime::Result<RawEegRecording> RawEegRecording::Parse(std::string_view text, const std::string& fileLabel) {
    RawEegRecording recording;
    std::size_t start{0};
    int lineNumber{0};
    Block block{};
    while (start < text.size()) {
        std::size_t end{text.find('\n', start)};
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line{text.substr(start, end - start)};
        // After a last line without a newline this is one past the text's size, which ends the
        // loop.
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (lineNumber == 1) {
            if (line != kHeader) {
                return runtime::Error{fileLabel + ":1: not a raw EEG file: the first line is not \"" +
                                      std::string{kHeader} + "\""};
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        if (!ParseRow(line, block)) {
            engine::Log::Warning("Virtual headband: " + fileLabel + ":" + std::to_string(lineNumber) +
                                 ": skipped, a row needs a time and 1000 numbers");
            continue;
        }
        // The block is reused between rows: a rejected row may leave it half filled, but a good
        // one has overwritten all 1000 values.
        recording.blocks_.push_back(block);
    }
    if (recording.blocks_.empty()) {
        return runtime::Error{fileLabel + ": no row with a time and 1000 numbers"};
    }
    return recording;
}

runtime::Result<RawEegRecording> RawEegRecording::Load(const std::filesystem::path& path) {
    auto text{ReadTextFile(path, kMaxFileBytes)};
    if (!text) {
        return runtime::Error{text.error()};
    }
    return Parse(*text, path.string());
}

}  // namespace sim

#include "recording/RawEEGFileReader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "recording/SessionFiles.h"

namespace fs = std::filesystem;
namespace format = SessionFileFormat;

namespace {

// Must stay larger than the longest accepted line. NextLine refills with at most kMaxLineBytes
// pending, so there is room left to read into; with a full buffer fread would be asked for 0
// bytes, return 0 and be taken for the end of the file.
constexpr std::size_t kBufferBytes{1u << 20};
static_assert(kBufferBytes > RawEEGFileReader::kMaxLineBytes);

// A field shown in a message, cut short so that a huge field does not make a huge message.
std::string Shown(std::string_view field) {
    constexpr std::size_t kShown = 24;
    return "\"" + std::string{field.substr(0, kShown)} + (field.size() > kShown ? "...\"" : "\"");
}

}  // namespace

runtime::Result<RawEEGFileReader> RawEEGFileReader::Open(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (ec || !fs::exists(status)) {
        return runtime::Error{file.string() + ": no such file"};
    }
    if (fs::is_directory(status)) {
        return runtime::Error{file.string() + ": is a folder, not a file"};
    }
    // Checked before fopen, since opening something like a named pipe can block.
    if (!fs::is_regular_file(status)) {
        return runtime::Error{file.string() + ": not a regular file"};
    }
    RawEEGFileReader reader;
    reader.path_ = file;
    reader.file_.reset(std::fopen(file.c_str(), "rb"));
    if (!reader.file_) {
        return runtime::Error{file.string() + ": cannot open: " + std::strerror(errno)};
    }
    reader.buffer_.resize(kBufferBytes);
    std::string_view header;
    auto read = reader.NextLine(header);
    if (!read) {
        return runtime::Error{read.error()};
    }
    // A byte-order mark in front of the header is allowed; the recorder writes none.
    if (header.starts_with("\xEF\xBB\xBF")) {
        header.remove_prefix(3);
    }
    // An empty file ends up here too: no line was read, and the message then gives line number 0.
    if (!*read || header != format::kRawHeader) {
        return runtime::Error{reader.Where() + ": not a raw EEG file: the first line is not \"" +
                              std::string{format::kRawHeader} + "\""};
    }
    return reader;
}

std::string RawEEGFileReader::Where() const { return path_.string() + ":" + std::to_string(lineNumber_); }

// The unread bytes are those from begin_ to end_. Each pass returns a line from them, fails, or
// refills the buffer and tries again. `line` points into buffer_ and holds only until the next
// call.
runtime::Result<bool> RawEEGFileReader::NextLine(std::string_view& line) {
    for (;;) {
        const char* start = buffer_.data() + begin_;
        if (const void* nl = std::memchr(start, '\n', end_ - begin_)) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
            // Counted before the length check so that the message names the line that is too long.
            ++lineNumber_;
            if (length > kMaxLineBytes) {
                return runtime::Error{Where() + ": the line is longer than " + std::to_string(kMaxLineBytes) +
                                      " bytes, which no row is"};
            }
            line = std::string_view{start, length};
            begin_ += length + 1;
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            return true;
        }
        // No line break so far and already past the cap, so give up instead of reading on. Exactly
        // kMaxLineBytes pending bytes still get another read, as the line break may be the next
        // byte.
        if (end_ - begin_ > kMaxLineBytes) {
            ++lineNumber_;
            return runtime::Error{Where() + ": the line is longer than " + std::to_string(kMaxLineBytes) +
                                  " bytes, which no row is"};
        }
        if (eof_) {
            // A file that ends with a line break has nothing left here, so it yields no extra
            // empty line.
            if (begin_ == end_) {
                return false;
            }
            // The last line has no line end.
            ++lineNumber_;
            line = std::string_view{start, end_ - begin_};
            begin_ = end_;
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            return true;
        }
        // Moves the unfinished line to the front to free the rest of the buffer. With begin_ at
        // 1000000 and end_ at 1048576, 48576 bytes move and 1000000 become free. The two ranges
        // may overlap, hence memmove.
        std::memmove(buffer_.data(), start, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_.get());
        if (got == 0) {
            if (std::ferror(file_.get())) {
                return runtime::Error{path_.string() + ": cannot read: " + std::strerror(errno)};
            }
            // Only noted here; the next pass still hands out a last line that has no line end.
            eof_ = true;
        }
        end_ += got;
    }
}

// Fills `row` while parsing, so after an error it may hold a mix of new and old values.
runtime::Result<void> RawEEGFileReader::ParseRow(std::string_view line, Row& row) const {
    const std::size_t comma = line.find(',');
    const std::string_view time = line.substr(0, comma);
    const auto seconds = SessionFiles::ParseElapsedSeconds(time);
    if (!seconds) {
        return runtime::Error{Where() + ": the time " + Shown(time) + " is not an elapsed time HH:mm:ss.f"};
    }
    row.timeSeconds = *seconds;
    row.line = lineNumber_;
    std::size_t count = 0;
    // At the top of the loop p stands on the comma before a field, or at the end of the line. A
    // trailing comma therefore counts as one more, empty field, and the row is refused.
    const char* p = comma == std::string_view::npos ? line.data() + line.size() : line.data() + comma;
    const char* const end = line.data() + line.size();
    while (p != end) {
        ++p;  // the comma
        const char* fieldEnd = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
        if (fieldEnd == nullptr) {
            fieldEnd = end;
        }
        // Tested before the value is stored, so a surplus field cannot be written past the array.
        if (count == row.values.size()) {
            return runtime::Error{Where() + ": the row has more than " + std::to_string(row.values.size()) +
                                  " values; a row holds one block of " + std::to_string(row.values.size())};
        }
        float value = 0.0F;
        const auto [parsed, ec] = std::from_chars(p, fieldEnd, value);
        const std::string_view field{p, static_cast<std::size_t>(fieldEnd - p)};
        // from_chars stops at the first character that does not fit, so "1.5x" gives 1.5 with
        // `parsed` short of fieldEnd. It also accepts "inf" and "nan", which isfinite turns away.
        if (ec != std::errc{} || parsed != fieldEnd || !std::isfinite(value)) {
            return runtime::Error{Where() + ": value " + std::to_string(count + 1) + " " + Shown(field) +
                                  " is not a number"};
        }
        row.values[count++] = value;
        p = fieldEnd;
    }
    if (count != row.values.size()) {
        return runtime::Error{Where() + ": the row has " + std::to_string(count) +
                              " values; a row holds one block of " + std::to_string(row.values.size())};
    }
    return runtime::Ok();
}

runtime::Result<bool> RawEEGFileReader::Next(Row& row) {
    std::string_view line;
    for (;;) {
        auto read = NextLine(line);
        if (!read || !*read) {
            return read;
        }
        // Skipped lines have been counted, so row.line remains the line number in the file.
        if (!line.empty()) {
            break;
        }
    }
    auto parsed = ParseRow(line, row);
    if (!parsed) {
        return runtime::Error{parsed.error()};
    }
    return true;
}

/*
 * Wraps one string as a complete binary stream and unwraps it again. Encoding repairs the text
 * first, then writes header, string and end through NrbfWriter. Decoding lets NrbfReader parse
 * everything, then accepts only a document holding that single string.
 */
#include "runtime/nrbf/StringRootCodec.h"

#include "runtime/nrbf/NrbfByteReader.h"
#include "runtime/nrbf/NrbfReader.h"
#include "runtime/nrbf/NrbfWriter.h"

namespace runtime::nrbf {

namespace {

// Replaces every byte that does not start a valid UTF-8 sequence by U+FFFD.
std::string ToValidUtf8(std::string_view text) {
    if (NrbfByteReader::IsValidUtf8(text)) {
        return std::string{text};
    }
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        // ASCII and stray continuation bytes keep length 1; the latter then fail validation.
        if (c >= 0xF0) {
            length = 4;
        } else if (c >= 0xE0) {
            length = 3;
        } else if (c >= 0xC0) {
            length = 2;
        }
        if (i + length <= text.size() && NrbfByteReader::IsValidUtf8(text.substr(i, length))) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            // Advancing one byte lets decoding resume early: E2 82 41 yields two replacements and
            // then "A".
            ++i;
        }
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> StringRootCodec::Encode(std::string_view text) {
    NrbfWriter writer;
    // Framing takes at most 28 bytes; replacements can still make the vector grow.
    writer.Reserve(text.size() + 32);
    writer.WriteHeader(1);
    writer.WriteStringObject(1, ToValidUtf8(text));
    writer.WriteEnd();
    return writer.Take();
}

Result<std::string> StringRootCodec::Decode(std::span<const std::uint8_t> bytes, NrbfError* error) {
    NrbfError readError{};
    auto document = NrbfReader::Read(bytes, ReaderLimits{}, &readError);
    // The document is tested first because Root() needs a successful read.
    if (document && (document->Root().kind != ObjectRecord::Kind::String || document->objects.size() != 1 ||
                     !document->libraries.empty())) {
        readError = NrbfError{document->Root().offset, "the stream's root is not a lone string"};
        if (error != nullptr) {
            *error = readError;
        }
        return Error{readError.Message()};
    }
    if (!document) {
        if (error != nullptr) {
            *error = readError;
        }
        return Error{document.error()};
    }
    // The only object is the root, so its text can be moved out.
    return std::move(document->objects.front().text);
}

}  // namespace runtime::nrbf

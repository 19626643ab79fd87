/*
 * Converts between UTF-8 bytes and code points. Decoding, counting and prefix cutting all step
 * through the text with one shared decoder, so they agree on where each code point starts, even in
 * malformed text. Their loops end because that decoder always moves forward by at least one byte.
 * Encoding stands apart and picks the byte count from the value's range.
 */
#include "engine/render/Utf8.h"

#include <cstdint>

namespace engine {

namespace {

// Decodes one code point at `pos`; returns its length in bytes (at least 1).
std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& out) {
    const auto lead{static_cast<std::uint8_t>(text[pos])};
    std::size_t length{0};
    char32_t value{0};
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else {
        out = U'\uFFFD';
        return 1;
    }
    // Checked before the loop below, which would otherwise read past the view when the text ends
    // inside a sequence.
    if (pos + length > text.size()) {
        out = U'\uFFFD';
        return 1;
    }
    for (std::size_t i{1}; i < length; ++i) {
        const auto next{static_cast<std::uint8_t>(text[pos + i])};
        if ((next & 0xC0) != 0x80) {
            out = U'\uFFFD';
            return 1;
        }
        // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    // A value that fits a shorter form is refused: C0 80 has length 2 but value 0, so it yields
    // two replacement characters, one per byte.
    const bool overlong{(length == 2 && value < 0x80) || (length == 3 && value < 0x800) ||
                        (length == 4 && value < 0x10000)};
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        out = U'\uFFFD';
        return 1;
    }
    out = value;
    return length;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room for the result.
    out.reserve(text.size());
    std::size_t pos{0};
    while (pos < text.size()) {
        char32_t c{0};
        pos += DecodeOne(text, pos, c);
        out.push_back(c);
    }
    return out;
}

// Appends without checking the value, so the caller must pass a valid code point; surrogates are
// encoded like any other three-byte value.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count{0};
    std::size_t pos{0};
    while (pos < text.size()) {
        char32_t c{0};
        pos += DecodeOne(text, pos, c);
        ++count;
    }
    return count;
}

// The cut never falls inside a well-formed sequence: for C3 A9 61 and a limit of 1 it returns 2. A
// malformed byte uses up one of the allowed code points.
std::size_t PrefixBytes(std::string_view text, std::size_t maxCodePoints) {
    std::size_t pos{0};
    for (std::size_t n{0}; n < maxCodePoints && pos < text.size(); ++n) {
        char32_t c{0};
        pos += DecodeOne(text, pos, c);
    }
    return pos;
}

}  // namespace engine

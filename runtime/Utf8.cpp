/*
 * Converts between UTF-8, code points and UTF-16, replacing malformed input with U+FFFD instead of
 * failing. The string conversions are loops over two primitives: ToUtf16 calls DecodeUtf8 until
 * the text is used up, and FromUtf16 joins surrogate pairs and hands each code point to
 * AppendUtf8. The little-endian byte reader assembles code units and then goes through FromUtf16.
 */
#include "runtime/Utf8.h"

namespace runtime {

// The lead byte gives the length and the first bits, and each continuation byte adds six more: C3
// A9 gives 3, then (3 << 6) | 0x29 = U+00E9. Each failure moves `pos` by one byte only, so the
// caller's loop advances and decoding resumes at the very next byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80U) {
        ++pos;
        return lead;
    }
    int length{0};
    char32_t codePoint{0};
    char32_t minimum{0};
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        codePoint = lead & 0x1FU;
        // The smallest value that needs this length; a lower result is an over-long form, as with
        // C0 80, which decodes to 0.
        minimum = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        codePoint = lead & 0x0FU;
        minimum = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        codePoint = lead & 0x07U;
        minimum = 0x10000;
    } else {
        ++pos;
        return ReplacementCharacter;
    }
    // Checked before the loop so that it cannot read past the end of a cut sequence.
    if (pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return ReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0U) != 0x80U) {
            ++pos;
            return ReplacementCharacter;
        }
        codePoint = (codePoint << 6U) | (next & 0x3FU);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++pos;
        return ReplacementCharacter;
    }
    pos += static_cast<std::size_t>(length);
    return codePoint;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // Surrogates and values past U+10FFFF have no valid UTF-8 form, so the output stays well
    // formed whatever is passed in.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = ReplacementCharacter;
    }
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0U | (codePoint >> 6U));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0U | (codePoint >> 12U));
        out += static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    } else {
        out += static_cast<char>(0xF0U | (codePoint >> 18U));
        out += static_cast<char>(0x80U | ((codePoint >> 12U) & 0x3FU));
        out += static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3FU));
        out += static_cast<char>(0x80U | (codePoint & 0x3FU));
    }
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: each unit written uses up at least one byte, and a surrogate pair uses
    // four.
    out.reserve(utf8.size());
    std::size_t pos{0};
    while (pos < utf8.size()) {
        const char32_t cp = DecodeUtf8(utf8, pos);
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split in halves: U+1F600 gives 0xF600,
            // hence D83D and DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800U + (v >> 10U));
            out += static_cast<char16_t>(0xDC00U + (v & 0x3FFU));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10U) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            // Skips the low surrogate, which is already part of `cp`.
            ++i;
        } else {
            AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD there
        }
    }
    return out;
}

std::string FromUtf16LittleEndianBytes(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        // The low byte comes first: AC 20 gives 0x20AC. The bytes are read as unsigned so that
        // values from 0x80 up do not sign-extend into the other half.
        units += static_cast<char16_t>(low | (high << 8U));
    }
    return FromUtf16(units);
}

}  // namespace runtime

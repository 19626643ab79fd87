#pragma once

// UTF-8 and UTF-16 conversions. Text is UTF-8 everywhere in this code base; the class library counts and
// indexes strings in UTF-16 code units, and a few stored files hold UTF-16 little-endian text.
//
// Malformed UTF-8 (a stray continuation byte, a cut sequence, an over-long form, an encoded surrogate, a value
// past U+10FFFF) decodes as U+FFFD for each offending byte, and a lone surrogate in UTF-16 becomes U+FFFD, as
// the class library's decoders replace them.

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

constexpr char32_t ReplacementCharacter{0xFFFD};

// Decodes the code point at `pos` and moves `pos` past it. `pos` must be inside the text.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t codePoint);

std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view utf16);

// Bytes taken as UTF-16 little-endian code units, two bytes each, with no byte-order-mark handling; a last odd
// byte is dropped.
std::string FromUtf16LittleEndianBytes(std::string_view bytes);

}  // namespace runtime

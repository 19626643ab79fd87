#pragma once

// The pieces of a custom date and time pattern that the DateTime and TimeSpan writers read and write alike
// (internal to runtime/).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime::pattern_text {

// `value` in decimal, with leading zeros up to `minDigits`.
void AppendPadded(std::string& out, long long value, int minDigits);

// How often the character at `pos` stands there in a row ("hh" is 2).
int RepeatCount(std::string_view format, std::size_t pos);

// The first `digits` digits of the seven-digit tick fraction, truncated. With `trim` trailing zeros go too.
void AppendFraction(std::string& out, std::uint64_t fraction, int digits, bool trim);

// Copies the literal that starts at `pos` (a quoted text, up to its closing quote or the end, or the one character
// after a backslash) and returns where the pattern goes on.
std::size_t AppendLiteral(std::string& out, std::string_view format, std::size_t pos);

}  // namespace runtime::pattern_text

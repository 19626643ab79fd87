#pragma once

// Parsing numbers with invariant conventions, as int.Parse and float.Parse do with the invariant culture.
//
// Integers: optional whitespace around, an optional "+" or "-", decimal digits; a value outside the type's
// range fails. Floating point: optional whitespace around, an optional sign, digits with "," group separators
// allowed in the integer part, an optional "." fraction and an optional exponent ("1.5", "-2e-3", "1,234.5",
// ".5"); "Infinity", "-Infinity", "NaN" and "∞" in any case; a value too large for the type gives an infinity
// and one too small gives zero, as the class library does. The result is correctly rounded in the type's own
// precision ("0.1" read as a float is 0.1f).
//
// Failures carry the class library's message: "The input string '...' was not in a correct format." or
// "Value was either too large or too small for an Int32." (Int64, UInt32, ...).

#include <cstdint>
#include <string_view>

#include "runtime/Result.h"

namespace runtime {

Result<std::int32_t> ParseInt32(std::string_view text);
Result<std::int64_t> ParseInt64(std::string_view text);
Result<std::uint32_t> ParseUInt32(std::string_view text);
Result<std::uint64_t> ParseUInt64(std::string_view text);
Result<float> ParseFloat(std::string_view text);
Result<double> ParseDouble(std::string_view text);

// TryParse: true and the value in `result`, or false with `result` set to 0.
bool TryParseInt32(std::string_view text, std::int32_t& result);
bool TryParseInt64(std::string_view text, std::int64_t& result);
bool TryParseFloat(std::string_view text, float& result);
bool TryParseDouble(std::string_view text, double& result);

}  // namespace runtime

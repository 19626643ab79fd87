/*
 * Reads integers and floating-point numbers from text that may carry surrounding whitespace and
 * one sign. The sign is split off first; integers are then gathered as a 64-bit magnitude and
 * checked against the target type, while floats are copied without separators into a stack buffer
 * that std::from_chars converts. Failure comes back as an Error in the Result. The TryParse
 * functions run the same parsers and turn failure into false and zero.
 */
#include "runtime/NumberParse.h"

#include <charconv>
#include <limits>
#include <string>

#include "runtime/Format.h"
#include "runtime/Strings.h"

namespace runtime {
namespace {

// Number parsing allows only ASCII whitespace around the number, as the class library's number styles do.
std::string_view TrimParseWhitespace(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    // Trailing NUL characters are dropped along with whitespace, in any mix; leading ones are not.
    while (!text.empty() && (isSpace(text.back()) || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    return text;
}

Error FormatError(std::string_view text) {
    return Error{Format("The input string '{0}' was not in a correct format.", text)};
}

// The magnitude is collected in 64 bits whatever T is, so one loop serves all widths and the check
// against T's range comes last.
template <class T>
Result<T> ParseIntegerText(std::string_view text, const char* typeName) {
    std::string_view s = TrimParseWhitespace(text);
    bool negative{false};
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return FormatError(text);
    }
    std::uint64_t magnitude{0};
    bool overflow{false};
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return FormatError(text);
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, as the product could wrap: at 1844674407370955161 a digit of
        // 5 still fits and a 6 does not. The loop runs on after an overflow, so a bad character
        // further along is reported as a format error instead.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    const auto tooBig = Error{Format("Value was either too large or too small for an {0}.", typeName)};
    if (overflow) {
        return tooBig;
    }
    if constexpr (std::numeric_limits<T>::is_signed) {
        const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (negative) {
            if (magnitude > limit + 1) {
                return tooBig;
            }
            // The lowest value has no positive counterpart, so 2147483648 for Int32 goes by way of
            // 2147483647, negated and lowered by 1. For "-0" the subtraction wraps, the cast gives
            // -1 and the result is 0.
            return static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
        }
        if (magnitude > limit) {
            return tooBig;
        }
        return static_cast<T>(magnitude);
    } else {
        // "-0" is accepted for unsigned types; other negatives are out of range.
        if (negative && magnitude != 0) {
            return tooBig;
        }
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            return tooBig;
        }
        return static_cast<T>(magnitude);
    }
}

template <class F>
Result<F> ParseFloatingText(std::string_view text) {
    std::string_view s = TrimParseWhitespace(text);
    bool negative{false};
    std::string_view body{s};
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // Compared after the sign is split off, so "-infinity" works in any letter case. NaN below
    // ignores its sign.
    if (EqualsIgnoreCase(body, "Infinity") || body == "\xE2\x88\x9E") {
        return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    }
    if (EqualsIgnoreCase(body, "NaN")) {
        return std::numeric_limits<F>::quiet_NaN();
    }
    // Copy the number without group separators; check its shape on the way.
    char buffer[400];
    std::size_t length{0};
    int mantissaDigits{0};
    int integerDigits{0};
    bool seenPoint{false};
    bool seenNonZero{false};
    std::size_t i{0};
    for (; i < body.size(); ++i) {
        const char c = body[i];
        if (c >= '0' && c <= '9') {
            ++mantissaDigits;
            // Leading zeros do not count towards integerDigits, which measures size: "00123" has
            // three.
            if (c != '0') {
                seenNonZero = true;
            }
            if (!seenPoint && seenNonZero) {
                ++integerDigits;
            }
        } else if (c == ',' && !seenPoint && mantissaDigits > 0) {
            // Commas are skipped anywhere after the first digit and before the point. Group sizes
            // are not checked, so "1,2,3" reads as 123.
            continue;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        // Keeps one place free, which the 'e' below takes without a check of its own.
        if (length + 1 >= sizeof buffer) {
            return FormatError(text);
        }
        buffer[length++] = c;
    }
    if (mantissaDigits == 0) {
        return FormatError(text);
    }
    int exponent{0};
    if (i < body.size()) {
        if (body[i] != 'e' && body[i] != 'E') {
            return FormatError(text);
        }
        buffer[length++] = 'e';
        ++i;
        std::size_t expStart{i};
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            ++i;
        }
        if (i == body.size()) {
            return FormatError(text);
        }
        for (std::size_t k = i; k < body.size(); ++k) {
            if (body[k] < '0' || body[k] > '9') {
                return FormatError(text);
            }
        }
        std::string_view exponentText = body.substr(expStart);
        // std::from_chars accepts a minus but no plus when reading an integer, so "1e+5" is passed
        // on as "1e5".
        if (exponentText.front() == '+') {
            exponentText.remove_prefix(1);
        }
        if (exponentText.size() > 9) {
            exponentText = exponentText.front() == '-' ? "-999999999" : "999999999";
        }
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
        if (length + exponentText.size() >= sizeof buffer) {
            return FormatError(text);
        }
        for (const char c : exponentText) {
            buffer[length++] = c;
        }
    }
    F value{0};
    const auto [end, ec] = std::from_chars(buffer, buffer + length, value);
    // The error does not tell which end of the range was passed, so the place of the leading digit
    // decides: "1e400" gives 1 + 400 and an infinity, "1e-400" gives 1 - 400 and a zero.
    if (ec == std::errc::result_out_of_range) {
        // Too large gives an infinity, too small a zero, with the sign kept.
        const bool large = seenNonZero && integerDigits + exponent > 0;
        value = large ? std::numeric_limits<F>::infinity() : F{0};
    } else if (ec != std::errc{} || end != buffer + length) {
        return FormatError(text);
    }
    // Negating last keeps the sign of zero: "-0" gives -0.0.
    return negative ? -value : value;
}

// The result is overwritten even on failure, so a caller cannot keep a default value in it.
template <class T>
bool TryFrom(Result<T> parsed, T& result) {
    result = parsed ? *parsed : T{0};
    return parsed.has_value();
}

}  // namespace

Result<std::int32_t> ParseInt32(std::string_view text) { return ParseIntegerText<std::int32_t>(text, "Int32"); }
Result<std::int64_t> ParseInt64(std::string_view text) { return ParseIntegerText<std::int64_t>(text, "Int64"); }
Result<std::uint32_t> ParseUInt32(std::string_view text) { return ParseIntegerText<std::uint32_t>(text, "UInt32"); }
Result<std::uint64_t> ParseUInt64(std::string_view text) { return ParseIntegerText<std::uint64_t>(text, "UInt64"); }
Result<float> ParseFloat(std::string_view text) { return ParseFloatingText<float>(text); }
Result<double> ParseDouble(std::string_view text) { return ParseFloatingText<double>(text); }

bool TryParseInt32(std::string_view text, std::int32_t& result) { return TryFrom(ParseInt32(text), result); }
bool TryParseInt64(std::string_view text, std::int64_t& result) { return TryFrom(ParseInt64(text), result); }
bool TryParseFloat(std::string_view text, float& result) { return TryFrom(ParseFloat(text), result); }
bool TryParseDouble(std::string_view text, double& result) { return TryFrom(ParseDouble(text), result); }

}  // namespace runtime

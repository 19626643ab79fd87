/*
 * Lets a formatter walk a pattern by position: run lengths and literals tell it how far to move
 * on, and the output collects in the caller's string.
 */
#include "runtime/PatternText.h"

#include <charconv>

namespace runtime::pattern_text {

void AppendPadded(std::string& out, long long value, int minDigits) {
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // 7 with `minDigits` 2 gives "07"; a longer number is kept whole.
    for (auto n = static_cast<int>(end - text); n < minDigits; ++n) {
        out += '0';
    }
    out.append(text, end);
}

int RepeatCount(std::string_view format, std::size_t pos) {
    std::size_t end{pos + 1};
    while (end < format.size() && format[end] == format[pos]) {
        ++end;
    }
    return static_cast<int>(end - pos);
}

void AppendFraction(std::string& out, std::uint64_t fraction, int digits, bool trim) {
    char text[8];
    // Fills seven places from the right, so 50000 becomes "0050000" and keeps its leading zeros;
    // `digits` must not exceed 7.
    for (int i = 6; i >= 0; --i) {
        text[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    int n{digits};
    if (trim) {
        while (n > 0 && text[n - 1] == '0') {
            --n;
        }
    }
    out.append(text, static_cast<std::size_t>(n));
}

std::size_t AppendLiteral(std::string& out, std::string_view format, std::size_t pos) {
    if (format[pos] == '\\') {
        if (pos + 1 < format.size()) {
            out += format[pos + 1];
        }
        // After a final backslash this is one past the size, so callers need a `<` test.
        return pos + 2;
    }
    const std::size_t close = format.find(format[pos], pos + 1);
    const std::size_t end = close == std::string_view::npos ? format.size() : close;
    out.append(format.substr(pos + 1, end - pos - 1));
    return close == std::string_view::npos ? format.size() : close + 1;
}

}  // namespace runtime::pattern_text

#pragma once

// Internal to the number formatter: a number as decimal digits and the rounding and exponent steps that the
// standard and the custom formats share.

#include <string>
#include <string_view>

namespace runtime::number_detail {

// A number as decimal digits: value = 0.d1d2...dn x 10^scale, with no leading or trailing zero digits. Zero
// has no digits. Every source fits: 20 digits for 64-bit integers, 17 for a shortest double, plus one carry.
struct Digits {
    char digits[32]{};
    int count{0};
    int scale{0};
    bool negative{false};
};

// Keeps the first `pos` digits, rounding the rest half away from zero. A result of zero loses its sign.
void RoundNumber(Digits& d, int pos);
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign);
// A custom format ("#,##0.00", "0.#;(0.#);zero", "0.0E+00", ...).
void AppendCustom(std::string& out, Digits d, std::string_view format);

}  // namespace runtime::number_detail

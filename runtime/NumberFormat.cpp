/*
 * Writes numbers as text by reducing them to decimal digits with a scale and laying those out in a
 * standard or custom format. AppendInteger and AppendFloating read the format with ParseStandard;
 * AppendStandard rounds its own copy of the digits and writes it, while patterns that are not
 * standard go to AppendCustom. Plain and hexadecimal integers skip the digits and come straight
 * from std::to_chars. Rounding has to precede the sign, because a value that rounds to zero loses
 * it. Output is appended to the caller's string, with no state kept between calls.
 */
#include "runtime/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/NumberDigits.h"

namespace runtime {
namespace {

using number_detail::AppendCustom;
using number_detail::AppendExponent;
using number_detail::Digits;
using number_detail::RoundNumber;

// Default text turns scientific above this many integer digits, unless the number itself has more
// digits: 1e14 is written out, 1e15 gives "1E+15".
constexpr int DoublePrecision{15};
constexpr int SinglePrecision{7};
constexpr int MaxPrecision{999};

// Dropping a zero leaves the value alone because the scale counts from the front: 1200 is "12"
// with scale 4, or 0.12 x 10^4.
void StripTrailingZeros(Digits& d) {
    while (d.count > 0 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
    if (d.count == 0) {
        d.scale = 0;
    }
}

Digits FromMagnitude(std::uint64_t magnitude, bool negative) {
    Digits d{};
    d.negative = negative;
    // std::to_chars would write "0" here, but zero must have no digits, since later steps
    // recognise it by its count.
    if (magnitude == 0) {
        return d;
    }
    auto [end, ec] = std::to_chars(d.digits, d.digits + 24, magnitude);
    d.count = static_cast<int>(end - d.digits);
    d.scale = d.count;
    StripTrailingZeros(d);
    return d;
}

// Reads the shortest round-trip text of a finite float or double, in scientific form ("1.2345e-05").
template <class F>
Digits FromFloating(F value) {
    Digits d{};
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    d.negative = std::signbit(value);
    if (value == F{0}) {
        return d;
    }
    char text[64];
    // The conversion must run in F itself to get that type's shortest digits: 0.1f becomes
    // "1e-01", while the same value widened to double would give "1.0000000149011612e-01".
    auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    const char* p{text};
    while (p < end && *p != 'e') {
        if (*p != '.') {
            d.digits[d.count++] = *p;
        }
        ++p;
    }
    int exponent{0};
    if (p < end) {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '+' || *p == '-') {
            ++p;
        }
        std::from_chars(p, end, exponent);
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    // The text has one digit before its point and Digits has none, so the scale is one higher:
    // "1.2345e-05" becomes 12345 with scale -4.
    d.scale = exponent + 1;
    StripTrailingZeros(d);
    return d;
}

void AppendGeneral(std::string& out, const Digits& d, int maxDigits, char expChar) {
    if (d.negative) {
        out += '-';
    }
    int digPos{d.scale};
    bool scientific{false};
    // Scale -3 is still plain (0.0001), scale -4 is not ("1E-05"). In scientific form one integer
    // digit is written and the exponent carries the rest.
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    int k{0};
    if (digPos > 0) {
        do {
            out += k < d.count ? d.digits[k++] : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    if (k < d.count || digPos < 0) {
        out += '.';
        while (digPos < 0) {
            out += '0';
            ++digPos;
        }
        while (k < d.count) {
            out += d.digits[k++];
        }
    }
    if (scientific) {
        AppendExponent(out, d.scale - 1, expChar, 2, true);
    }
}

// The digits of an already rounded number, integer part grouped by three when `groups` is set.
void AppendFixed(std::string& out, const Digits& d, int precision, bool groups) {
    int digPos{d.scale};
    int k{0};
    if (digPos > 0) {
        for (int p = digPos; p > 0; --p) {
            out += k < d.count ? d.digits[k++] : '0';
            // Groups are counted from the right: 1234567 gets commas after places 7 and 4, and p >
            // 1 keeps one from following the units.
            if (groups && p > 1 && (p - 1) % 3 == 0) {
                out += ',';
            }
        }
    } else {
        out += '0';
    }
    if (precision > 0) {
        out += '.';
        if (digPos < 0) {
            const int zeros = std::min(-digPos, precision);
            out.append(static_cast<std::size_t>(zeros), '0');
            precision -= zeros;
        }
        for (; precision > 0; --precision) {
            out += k < d.count ? d.digits[k++] : '0';
        }
    }
}

// A standard format is one letter and an optional precision of up to nine digits.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    if (format.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    const char c = format[0];
    // Ten characters are the letter and nine digits, which keeps the precision within an int. Any
    // letter passes, and AppendStandard decides whether it has a meaning; "#0" or "N2x" is left to
    // the custom format.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || format.size() > 10) {
        return false;
    }
    precision = -1;
    if (format.size() > 1) {
        int value{0};
        for (std::size_t i = 1; i < format.size(); ++i) {
            if (format[i] < '0' || format[i] > '9') {
                return false;
            }
            value = value * 10 + (format[i] - '0');
        }
        // The class library takes up to nine digits of precision; beyond a thousand digits a format is a
        // mistake, and bounding it keeps a stray "F999999999" from writing a gigabyte.
        precision = value > MaxPrecision ? MaxPrecision : value;
    }
    letter = c;
    return true;
}

// Standard formats shared by integers and floating point. Returns false for a letter that is not one.
bool AppendStandard(std::string& out, Digits d, char letter, int precision, int defaultMaxDigits) {
    switch (letter) {
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            if (precision > 0 && letter != 'R' && letter != 'r') {
                RoundNumber(d, precision);
                AppendGeneral(out, d, precision, letter == 'g' ? 'e' : 'E');
            } else {
                // A number with more shortest digits than the default limit is still written out:
                // 16777216f has eight digits against seven. R comes here with or without a
                // precision.
                AppendGeneral(out, d, std::max(d.count, defaultMaxDigits), letter == 'g' || letter == 'r' ? 'e' : 'E');
            }
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            if (precision < 0) {
                precision = 2;
            }
            // Integer digits plus decimals: 1234.567 with two decimals keeps 4 + 2 digits. For
            // 0.0001 the sum is -3 + 2, and a negative position rounds to zero.
            RoundNumber(d, d.scale + precision);
            if (d.negative) {
                out += '-';
            }
            AppendFixed(out, d, precision, letter == 'N' || letter == 'n');
            return true;
        }
        case 'P':
        case 'p': {
            if (precision < 0) {
                precision = 2;
            }
            if (d.count != 0) {
                // Two places up is times 100, done before rounding so that the precision counts
                // the percentage's decimals: 0.1256 as "P1" gives "12.6%".
                d.scale += 2;
            }
            RoundNumber(d, d.scale + precision);
            if (d.negative) {
                out += '-';
            }
            AppendFixed(out, d, precision, true);
            out += '%';
            return true;
        }
        case 'C':
        case 'c': {
            if (precision < 0) {
                precision = 2;
            }
            RoundNumber(d, d.scale + precision);
            if (d.negative) {
                out += '-';
            }
            out += '$';
            AppendFixed(out, d, precision, true);
            return true;
        }
        case 'E':
        case 'e': {
            if (precision < 0) {
                precision = 6;
            }
            // One digit before the point plus the precision. The exponent is worked out afterwards
            // because a carry raises the scale: 9.99 as "E1" gives "1.0E+001".
            RoundNumber(d, precision + 1);
            if (d.negative) {
                out += '-';
            }
            out += d.count > 0 ? d.digits[0] : '0';
            if (precision > 0) {
                out += '.';
                for (int i = 1; i <= precision; ++i) {
                    out += d.count > i ? d.digits[i] : '0';
                }
            }
            AppendExponent(out, d.count == 0 ? 0 : d.scale - 1, letter, 3, true);
            return true;
        }
        default:
            return false;
    }
}

template <class F>
void AppendFloating(std::string& out, F value, std::string_view format, int defaultMaxDigits) {
    // NaN and infinities have no digits for FromFloating to read, so they are answered first and
    // ignore the format.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    const Digits d = FromFloating(value);
    char letter{'G'};
    int precision{-1};
    if (ParseStandard(format, letter, precision)) {
        if (AppendStandard(out, d, letter, precision, defaultMaxDigits)) {
            return;
        }
        // "D" and "X" are for integers only: a floating value keeps its default text.
        if (letter == 'D' || letter == 'd' || letter == 'X' || letter == 'x') {
            AppendGeneral(out, d, std::max(d.count, defaultMaxDigits), 'E');
            return;
        }
    }
    AppendCustom(out, d, format);
}

}  // namespace

namespace detail {

// magnitude and negative serve the decimal forms; twosComplement holds the bits in the value's own
// width, so hexadecimal shows a 32-bit -1 as FFFFFFFF.
void AppendInteger(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t twosComplement,
                   std::string_view format) {
    char letter{'G'};
    int precision{-1};
    const bool standard = ParseStandard(format, letter, precision);
    // These need no rounding: -42 as "D5" gives "-00042", the sign not counted among the five. G
    // gets here only without a positive precision, so it is not padded.
    if (standard && (letter == 'D' || letter == 'd' || ((letter == 'G' || letter == 'g') && precision <= 0) ||
                     letter == 'R' || letter == 'r')) {
        char text[24];
        auto [end, ec] = std::to_chars(text, text + sizeof text, magnitude);
        if (negative) {
            out += '-';
        }
        for (auto n = static_cast<int>(end - text); n < precision; ++n) {
            out += '0';
        }
        out.append(text, end);
        return;
    }
    if (standard && (letter == 'X' || letter == 'x')) {
        char text[24];
        auto [end, ec] = std::to_chars(text, text + sizeof text, twosComplement, 16);
        for (auto n = static_cast<int>(end - text); n < precision; ++n) {
            out += '0';
        }
        for (const char* p = text; p < end; ++p) {
            out += letter == 'X' && *p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p;
        }
        return;
    }
    const Digits d = FromMagnitude(magnitude, negative);
    if (standard && AppendStandard(out, d, letter, precision, std::numeric_limits<int>::max())) {
        return;
    }
    AppendCustom(out, d, format);
}

void AppendDouble(std::string& out, double value, std::string_view format) {
    AppendFloating(out, value, format, DoublePrecision);
}

// The value stays a float all the way to FromFloating; handing it on as a double would change its
// shortest digits.
void AppendFloat(std::string& out, float value, std::string_view format) {
    AppendFloating(out, value, format, SinglePrecision);
}

}  // namespace detail

std::string ToString(float value) {
    std::string out;
    detail::AppendFloat(out, value, {});
    return out;
}

std::string ToString(double value) {
    std::string out;
    detail::AppendDouble(out, value, {});
    return out;
}

std::string ToString(bool value) { return value ? "True" : "False"; }

}  // namespace runtime

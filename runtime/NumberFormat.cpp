#include "runtime/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace runtime {
namespace {

// A number as decimal digits: value = 0.d1d2...dn x 10^scale, with no leading or trailing zero digits. Zero
// has no digits. Every source fits: 20 digits for 64-bit integers, 17 for a shortest double, plus one carry.
struct Digits {
    char digits[32]{};
    int count{0};
    int scale{0};
    bool negative{false};
    bool floating{false};

    [[nodiscard]] char At(int i) const { return i < count ? digits[i] : '\0'; }
};

constexpr int DoublePrecision{15};
constexpr int SinglePrecision{7};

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
    d.floating = true;
    d.negative = std::signbit(value);
    if (value == F{0}) {
        return d;
    }
    char text[64];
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
    d.scale = exponent + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps the first `pos` digits, rounding the rest half away from zero.
void RoundNumber(Digits& d, int pos) {
    int i{0};
    while (i < pos && i < d.count) {
        ++i;
    }
    if (i == pos && i < d.count && d.digits[i] >= '5') {
        while (i > 0 && d.digits[i - 1] == '9') {
            --i;
        }
        if (i > 0) {
            ++d.digits[i - 1];
        } else {
            ++d.scale;
            d.digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && d.digits[i - 1] == '0') {
            --i;
        }
    }
    if (i == 0) {
        d.scale = 0;
        d.negative = false;
    }
    d.count = i;
    d.digits[i] = '\0';
}

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
        value = -value;
    } else if (positiveSign) {
        out += '+';
    }
    char text[16];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    for (auto n = static_cast<int>(end - text); n < minDigits; ++n) {
        out += '0';
    }
    out.append(text, end);
}

void AppendGeneral(std::string& out, const Digits& d, int maxDigits, char expChar) {
    if (d.negative) {
        out += '-';
    }
    int digPos{d.scale};
    bool scientific{false};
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
        precision = value;
    }
    letter = c;
    return true;
}

// Position of the n-th ';'-separated section, or 0 when that section is missing or empty.
std::size_t FindSection(std::string_view format, int section) {
    if (section == 0) {
        return 0;
    }
    std::size_t src{0};
    while (src < format.size()) {
        const char ch = format[src++];
        if (ch == '\'' || ch == '"') {
            while (src < format.size() && format[src++] != ch) {
            }
        } else if (ch == '\\') {
            if (src < format.size()) {
                ++src;
            }
        } else if (ch == ';') {
            if (--section != 0) {
                continue;
            }
            if (src < format.size() && format[src] != ';') {
                return src;
            }
            return 0;
        }
    }
    return 0;
}

constexpr std::string_view PerMille{"\xE2\x80\xB0"};

void AppendCustom(std::string& out, Digits d, std::string_view format) {
    const auto len = format.size();
    std::size_t section = FindSection(format, d.count == 0 ? 2 : (d.negative ? 1 : 0));
    int digitCount{0};
    int decimalPos{-1};
    int firstDigit{0x7FFFFFFF};
    int lastDigit{0};
    bool scientific{false};
    bool thousandSeps{false};
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scientific = false;
        thousandSeps = false;
        int thousandPos{-1};
        int thousandCount{0};
        int scaleAdjust{0};
        std::size_t src{section};
        while (src < len && format[src] != ';') {
            const char ch = format[src++];
            switch (ch) {
            case '#':
                ++digitCount;
                break;
            case '0':
                if (firstDigit == 0x7FFFFFFF) {
                    firstDigit = digitCount;
                }
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0) {
                    decimalPos = digitCount;
                }
                break;
            case ',':
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < len && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < len) {
                    ++src;
                }
                break;
            case 'E':
            case 'e':
                if ((src < len && format[src] == '0') ||
                    (src + 1 < len && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
                    while (++src < len && format[src] == '0') {
                    }
                    scientific = true;
                }
                break;
            default:
                if (format.substr(src - 1).starts_with(PerMille)) {
                    scaleAdjust += 3;
                    src += PerMille.size() - 1;
                }
                break;
            }
        }
        if (decimalPos < 0) {
            decimalPos = digitCount;
        }
        if (thousandPos >= 0) {
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;
            } else {
                thousandSeps = true;
            }
        }
        if (d.count != 0) {
            d.scale += scaleAdjust;
            const int pos = scientific ? digitCount : d.scale + digitCount - decimalPos;
            RoundNumber(d, pos);
            if (d.count == 0) {
                const std::size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            d.negative = false;
            d.scale = 0;
        }
        break;
    }

    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos{0};
    int adjust{0};
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = std::max(d.scale, decimalPos);
        adjust = d.scale - decimalPos;
    }
    const int numDigits = std::max(firstDigit, digPos + std::min(adjust, 0));
    auto separatorAfter = [&](int position) {
        return thousandSeps && position > 1 && (position - 1) % 3 == 0 && (position - 1) < numDigits;
    };

    if (d.negative && section == 0 && d.count != 0) {
        out += '-';
    }
    bool decimalWritten{false};
    int k{0};
    std::size_t src{section};
    while (src < len && format[src] != ';') {
        char ch = format[src++];
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // Integer digits beyond the pattern's placeholders all go in front of the first one.
            while (adjust > 0) {
                out += k < d.count ? d.digits[k++] : '0';
                if (separatorAfter(digPos)) {
                    out += ',';
                }
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
        case '#':
        case '0': {
            if (adjust < 0) {
                ++adjust;
                ch = digPos <= firstDigit ? '0' : '\0';
            } else {
                ch = k < d.count ? d.digits[k++] : (digPos > lastDigit ? '0' : '\0');
            }
            if (ch != '\0') {
                out += ch;
                if (separatorAfter(digPos)) {
                    out += ',';
                }
            }
            --digPos;
            break;
        }
        case '.':
            if (digPos != 0 || decimalWritten) {
                break;
            }
            if (lastDigit < 0 || (decimalPos < digitCount && k < d.count)) {
                out += '.';
                decimalWritten = true;
            }
            break;
        case ',':
            break;
        case '\'':
        case '"':
            while (src < len && format[src] != ch) {
                out += format[src++];
            }
            if (src < len) {
                ++src;
            }
            break;
        case '\\':
            if (src < len) {
                out += format[src++];
            }
            break;
        case 'E':
        case 'e': {
            bool positiveSign{false};
            int minDigits{0};
            if (scientific) {
                if (src < len && format[src] == '0') {
                    ++minDigits;
                } else if (src + 1 < len && format[src] == '+' && format[src + 1] == '0') {
                    positiveSign = true;
                } else if (src + 1 < len && format[src] == '-' && format[src + 1] == '0') {
                } else {
                    out += ch;
                    break;
                }
                while (++src < len && format[src] == '0') {
                    ++minDigits;
                }
                minDigits = std::min(minDigits, 10);
                const int exponent = d.count == 0 ? 0 : d.scale - decimalPos;
                AppendExponent(out, exponent, ch, minDigits, positiveSign);
                scientific = false;
            } else {
                out += ch;
                if (src < len && (format[src] == '+' || format[src] == '-')) {
                    out += format[src++];
                }
                while (src < len && format[src] == '0') {
                    out += format[src++];
                }
            }
            break;
        }
        default:
            out += ch;
            break;
        }
    }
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

void AppendInteger(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t twosComplement,
                   std::string_view format) {
    char letter{'G'};
    int precision{-1};
    const bool standard = ParseStandard(format, letter, precision);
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

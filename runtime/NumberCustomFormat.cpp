// Custom number formats: digit placeholders, group separators and scaling commas, percent and per mille,
// exponents, literals and the positive;negative;zero sections.

#include <algorithm>
#include <charconv>

#include "runtime/NumberDigits.h"

namespace runtime::number_detail {
namespace {

// Position of the n-th ';'-separated section, or 0 when that section is missing or empty.
std::size_t FindSection(std::string_view format, int section) {
    // Separators inside quotes or after a backslash do not count. Section 0 is the first one, 1 is
    // for negatives, 2 for zero.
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
            // An empty section falls back to the first: in "0;;zero" section 1 gives 0, while
            // section 2 gives 3.
            if (src < format.size() && format[src] != ';') {
                return src;
            }
            return 0;
        }
    }
    return 0;
}

constexpr std::string_view PerMille{"\xE2\x80\xB0"};

}  // namespace

// Finds the cut, then either carries upwards or strips zeros, so no trailing zeros are left. A pos
// of 0 can still yield a digit: 0.5 cut at 0 becomes "1" with scale 1. A negative pos never
// matches i and gives zero.
void RoundNumber(Digits& d, int pos) {
    int i{0};
    while (i < pos && i < d.count) {
        ++i;
    }
    if (i == pos && i < d.count && d.digits[i] >= '5') {
        // Nines before the cut would turn into zeros, so they are dropped instead: "1995" cut at 3
        // becomes "2".
        while (i > 0 && d.digits[i - 1] == '9') {
            --i;
        }
        if (i > 0) {
            ++d.digits[i - 1];
        } else {
            // No digit was left to raise, so the carry makes a new leading 1 one place higher:
            // "999" with scale 1 cut at 2 becomes "1" with scale 2, which is 10.
            ++d.scale;
            d.digits[0] = '1';
            i = 1;
        }
    } else {
        // Cutting can expose zeros: "1004" cut at 3 leaves "100", stored as "1".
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

// Goes over the chosen section twice. The first pass counts placeholders and collects scaling, so
// the number can be rounded before anything is written; the second copies the section and fills in
// digits. Both scaling and rounding change d, which is why it is a copy.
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
                    // A comma matters only after a placeholder and before the point. Commas at the
                    // same position are counted together; one that follows further placeholders
                    // shows that the earlier comma was a group separator.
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
                        // Steps over the sign and the zeros, so the exponent's zeros are not
                        // counted as digit placeholders.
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
            // Commas after the last integer placeholder each divide by 1000: "#,##0,," shows
            // 1234567890 as "1,235".
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;
            } else {
                thousandSeps = true;
            }
        }
        if (d.count != 0) {
            d.scale += scaleAdjust;
            // Scientific patterns keep as many digits as there are placeholders; others keep the
            // integer digits plus the fraction placeholders. For 1234.567 and "0.00" that is 4 + 3
            // - 1 = 6 digits, giving 1234.57.
            const int pos = scientific ? digitCount : d.scale + digitCount - decimalPos;
            RoundNumber(d, pos);
            if (d.count == 0) {
                // -0.001 with "0.0;(0.0);zero" rounds to nothing and is laid out again as "zero".
                // The second round finds no digits and leaves the loop.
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

    // From here both are measured from the point: "#0.00#" gives firstDigit 1, one integer place
    // that must be filled, and lastDigit -2, two fraction places that must be filled.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos{0};
    int adjust{0};
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // digPos is the place being written, 1 for units and 0 for tenths. A positive adjust
        // counts integer digits beyond the placeholders, a negative one the placeholders ahead of
        // the first digit: 5 with "000" gives -2.
        digPos = std::max(d.scale, decimalPos);
        adjust = d.scale - decimalPos;
    }
    const int numDigits = std::max(firstDigit, digPos + std::min(adjust, 0));
    auto separatorAfter = [&](int position) {
        return thousandSeps && position > 1 && (position - 1) % 3 == 0 && (position - 1) < numDigits;
    };

    // A section for negatives brings its own marks, so -5 with "0;(0)" gives "(5)" without a
    // minus.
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
                    // Once the digits run out, zeros continue only as far as the last '0'
                    // placeholder: 1.5 with "0.00##" gives "1.50".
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
                // The point appears only if a fraction follows it, so 5 with "0.#" gives "5".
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
                    // The exponent makes up for the places put before the point: 12345 with
                    // "0.0E+00" has scale 5 and one integer placeholder, giving "1.2E+04".
                    const int exponent = d.count == 0 ? 0 : d.scale - decimalPos;
                    AppendExponent(out, exponent, ch, minDigits, positiveSign);
                    // Only the first exponent pattern is filled in; a later one is copied as text.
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
                // Percent and per mille signs land here as plain text, their scaling having been
                // applied in the first pass.
                out += ch;
                break;
        }
    }
}

}  // namespace runtime::number_detail

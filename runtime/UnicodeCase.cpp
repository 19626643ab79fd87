#include "runtime/UnicodeCase.h"

namespace runtime {
namespace {

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }
bool IsOdd(char32_t c) { return (c & 1U) != 0; }

// Ranges where an upper-case letter and its lower-case partner sit side by side; `upperIsEven` says which of
// the pair comes first.
struct PairRange {
    char32_t first;
    char32_t last;
    bool upperIsEven;
};

constexpr PairRange Pairs[]{
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true}, {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x01A0, 0x01A5, true}, {0x01CD, 0x01DC, false}, {0x01DE, 0x01EF, true},
    {0x01F8, 0x021F, true},  {0x0222, 0x0233, true}, {0x0246, 0x024F, true},  {0x03D8, 0x03EF, true},
    {0x0460, 0x0481, true},  {0x048A, 0x04BF, true}, {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
    {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},
};

// Ranges where a whole block of lower-case letters sits at a fixed distance from its upper-case block.
struct ShiftRange {
    char32_t upperFirst;
    char32_t upperLast;
    char32_t distance;  // lower = upper + distance
};

constexpr ShiftRange Shifts[]{
    {0x0041, 0x005A, 32}, {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0388, 0x038A, 37}, {0x038E, 0x038F, 63},
    {0x0391, 0x03A1, 32}, {0x03A3, 0x03AB, 32}, {0x0400, 0x040F, 80}, {0x0410, 0x042F, 32}, {0x0531, 0x0556, 48},
    {0x2160, 0x216F, 16}, {0x24B6, 0x24CF, 26}, {0xFF21, 0xFF3A, 32},
};

// Single letters whose partner is elsewhere.
struct Single {
    char32_t upper;
    char32_t lower;
};

constexpr Single UpperOnly[]{
    // lower -> upper where the pair is not the reverse of a lower-casing
    {0x039C, 0x00B5}, {0x0178, 0x00FF}, {0x0053, 0x017F}, {0x01AF, 0x01B0}, {0x01C4, 0x01C5}, {0x01C4, 0x01C6},
    {0x01C7, 0x01C8}, {0x01C7, 0x01C9}, {0x01CA, 0x01CB}, {0x01CA, 0x01CC}, {0x01F1, 0x01F2}, {0x01F1, 0x01F3},
    {0x01F4, 0x01F5}, {0x0386, 0x03AC}, {0x038C, 0x03CC}, {0x03A3, 0x03C2}, {0x04C0, 0x04CF},
};

constexpr Single LowerOnly[]{
    // upper -> lower
    {0x0178, 0x00FF}, {0x01AF, 0x01B0}, {0x01C4, 0x01C6}, {0x01C5, 0x01C6}, {0x01C7, 0x01C9}, {0x01C8, 0x01C9},
    {0x01CA, 0x01CC}, {0x01CB, 0x01CC}, {0x01F1, 0x01F3}, {0x01F2, 0x01F3}, {0x01F4, 0x01F5}, {0x0386, 0x03AC},
    {0x038C, 0x03CC}, {0x04C0, 0x04CF}, {0x1E9E, 0x00DF}, {0x2126, 0x03C9}, {0x212A, 0x006B}, {0x212B, 0x00E5},
};

}  // namespace

char32_t ToUpperInvariant(char32_t c) {
    if (c < 0x80) {
        return In(c, 'a', 'z') ? c - 32 : c;
    }
    for (const auto& s : Shifts) {
        if (In(c, s.upperFirst + s.distance, s.upperLast + s.distance)) {
            return c - s.distance;
        }
    }
    for (const auto& p : Pairs) {
        if (In(c, p.first, p.last)) {
            const bool isUpper = IsOdd(c) != p.upperIsEven;
            return isUpper ? c : c - 1;
        }
    }
    for (const auto& s : UpperOnly) {
        if (s.lower == c) {
            return s.upper;
        }
    }
    return c;
}

char32_t ToLowerInvariant(char32_t c) {
    if (c < 0x80) {
        return In(c, 'A', 'Z') ? c + 32 : c;
    }
    for (const auto& s : Shifts) {
        if (In(c, s.upperFirst, s.upperLast)) {
            return c + s.distance;
        }
    }
    for (const auto& p : Pairs) {
        if (In(c, p.first, p.last)) {
            const bool isUpper = IsOdd(c) != p.upperIsEven;
            return isUpper ? c + 1 : c;
        }
    }
    for (const auto& s : LowerOnly) {
        if (s.upper == c) {
            return s.lower;
        }
    }
    return c;
}

}  // namespace runtime

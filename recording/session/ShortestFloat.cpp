#include "recording/session/ShortestFloat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::array<std::uint64_t, 13> kPow10{1,           10,           100,          1000,      10000,
                                               100000,      1000000,      10000000,     100000000, 1000000000,
                                               10000000000, 100000000000, 1000000000000};

// Powers of ten from 10^-4 to 10^7 (the nearest doubles), for floor(log10) by comparison. Near a negative power
// of ten the estimate may be one decade off; the digit search below then starts with a digit more (harmless) or
// finds no digits (and the caller falls back to the general formatter).
constexpr std::array<double, 12> kDecades{1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

int Exponent10(double value) {
    int e{-4};
    while (e < 6 && value >= kDecades[static_cast<std::size_t>(e + 5)]) {
        ++e;
    }
    return e;
}

using Wide = unsigned __int128;

}  // namespace

bool ShortestFloat::Append(std::string& out, float value) {
    if (value == 0.0F) {
        out += std::signbit(value) ? "-0" : "0";
        return true;
    }
    const float magnitude{std::fabs(value)};
    if (!(magnitude >= kMin && magnitude < kMax)) {
        return false;
    }
    // value = M * 2^E exactly (a normal float: the range holds no subnormals).
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint64_t fraction{bits & 0x7FFFFFU};
    const auto biased = static_cast<int>(bits >> 23);
    const std::uint64_t M{fraction | 0x800000U};
    const int E{biased - 150};
    // The float reads back from every decimal strictly between the midpoints to its neighbours, and from the
    // midpoints themselves when M is even (ties read to the even float). Scaled by 10^s for nine digits, the
    // midpoints and the value are X / 2^shift, computed exactly in 128 bits.
    const int s{8 - Exponent10(static_cast<double>(magnitude))};
    const std::uint64_t power{kPow10[static_cast<std::size_t>(s)]};
    const int shift{1 - E};
    const bool evenM{(M & 1U) == 0};
    // Just above a power of two the gap below is half as wide.
    const bool narrowBelow{fraction == 0 && biased > 1};
    const int shiftLow{narrowBelow ? shift + 1 : shift};
    const Wide xLow{static_cast<Wide>(narrowBelow ? 4 * M - 1 : 2 * M - 1) * power};
    const Wide xHigh{static_cast<Wide>(2 * M + 1) * power};
    const Wide xValue{static_cast<Wide>(2 * M) * power};
    const Wide maskLow{(Wide{1} << shiftLow) - 1};
    const Wide mask{(Wide{1} << shift) - 1};
    auto low = static_cast<std::uint64_t>(xLow >> shiftLow);
    if ((xLow & maskLow) != 0 || !evenM) {
        ++low;
    }
    auto high = static_cast<std::uint64_t>(xHigh >> shift);
    if ((xHigh & mask) == 0 && !evenM) {
        --high;
    }
    if (low > high) {
        return false;
    }
    // Drop digits while the interval still holds a number with one digit fewer.
    int k{0};
    while (true) {
        const std::uint64_t nextLow{(low + 9) / 10};
        const std::uint64_t nextHigh{high / 10};
        if (nextLow > nextHigh) {
            break;
        }
        low = nextLow;
        high = nextHigh;
        ++k;
    }
    // The candidate of that length nearest to the value (ties to the even digit), kept inside the interval. The
    // rounding reads twice the scaled value, whose last bit is the half.
    const int halfShift{shift - 1};
    const auto doubled = static_cast<std::uint64_t>(xValue >> halfShift);
    const bool exact{(xValue & ((Wide{1} << halfShift) - 1)) == 0};
    const std::uint64_t unit{kPow10[static_cast<std::size_t>(k)]};
    std::uint64_t best{doubled / (2 * unit)};
    const std::uint64_t rest{doubled % (2 * unit)};
    if (rest > unit || (rest == unit && (!exact || (best & 1U) != 0))) {
        ++best;
    }
    best = std::clamp(best, low, high);
    int bestScale{s - k};
    while (best % 10 == 0 && bestScale > 0) {
        best /= 10;
        --bestScale;
    }
    // The digits right to left into a buffer, then one append.
    std::array<char, 40> text{};
    std::size_t at{text.size()};
    int position{0};
    for (std::uint64_t digits = best; digits > 0 || position <= bestScale; digits /= 10, ++position) {
        if (position == bestScale && bestScale > 0) {
            text[--at] = '.';
        }
        text[--at] = static_cast<char>('0' + digits % 10);
    }
    if (value < 0.0F) {
        text[--at] = '-';
    }
    out.append(text.data() + at, text.size() - at);
    if (bestScale < 0) {
        out.append(static_cast<std::size_t>(-bestScale), '0');
    }
    return true;
}

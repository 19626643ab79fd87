#include "recording/session/ShortestFloat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::array<std::uint64_t, 14> kPow10{1,           10,           100,           1000,          10000,
                                               100000,      1000000,      10000000,      100000000,     1000000000,
                                               10000000000, 100000000000, 1000000000000, 10000000000000};

// Powers of ten from 10^-5 to 10^8 (the nearest doubles). Near a negative power of ten the nearest double differs
// from the power, so a value next to one may land a decade off; the digit search below then starts with a digit
// more (harmless) or finds no digits (and the caller falls back to the general formatter).
constexpr std::array<double, 14> kDecades{1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// floor(log10(value)) from the binary exponent (log10(2) is about 78913 / 2^18), corrected by one comparison.
int Exponent10(double value, int binaryExponent) {
    int e{(binaryExponent * 78913) >> 18};
    if (value >= kDecades[static_cast<std::size_t>(e + 6)]) {
        ++e;
    }
    return e;
}

// x / 10^k for the few k the digit search reaches, with constant divisors (a multiplication each).
std::uint64_t DivPow10(std::uint64_t x, int k) {
    switch (k) {
        case 0:
            return x;
        case 1:
            return x / 10U;
        case 2:
            return x / 100U;
        case 3:
            return x / 1000U;
        case 4:
            return x / 10000U;
        case 5:
            return x / 100000U;
        case 6:
            return x / 1000000U;
        case 7:
            return x / 10000000U;
        case 8:
            return x / 100000000U;
        default:
            return x / kPow10[static_cast<std::size_t>(k)];
    }
}

constexpr std::array<char, 200> kDigitPairs{[] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}()};

using Wide = unsigned __int128;

// The shortest decimal that reads back as M * 2^(1 - shift) / 2 ... as digits and their scale.
struct Digits {
    std::uint64_t digits{0};
    int scale{0};
};

// The fewest digits that read back as the float M * 2^E (shift = 1 - E), scaled by 10^s for nine digits at first,
// and of those the nearest to the value (ties to the even digit). U holds the scaled midpoints exactly.
template <class U>
bool Nearest(std::uint64_t M, int s, int shift, bool evenM, bool narrowBelow, Digits& result) {
    const U power{kPow10[static_cast<std::size_t>(s)]};
    const U xValue{static_cast<U>(2 * M) * power};
    const U xHigh{xValue + power};
    // Below a power of two the midpoint is a quarter step away: (4M - 1) / 2^(shift + 1).
    const int shiftLow{narrowBelow ? shift + 1 : shift};
    const U xLow{narrowBelow ? 2 * xValue - power : xValue - power};
    const U maskLow{(U{1} << shiftLow) - 1};
    const U mask{(U{1} << shift) - 1};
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
    // The candidate of that length nearest to the value, kept inside the interval. The rounding reads twice the
    // scaled value, whose last bit is the half.
    const int halfShift{shift - 1};
    const auto doubled = static_cast<std::uint64_t>(xValue >> halfShift);
    const bool exact{(xValue & ((U{1} << halfShift) - 1)) == 0};
    const std::uint64_t unit{kPow10[static_cast<std::size_t>(k)]};
    std::uint64_t best{DivPow10(doubled / 2, k)};
    const std::uint64_t rest{doubled - best * 2 * unit};
    if (rest > unit || (rest == unit && (!exact || (best & 1U) != 0))) {
        ++best;
    }
    result.digits = std::clamp(best, low, high);
    result.scale = s - k;
    return true;
}

}  // namespace

bool ShortestFloat::Append(std::string& out, float value) {
    std::array<char, kMaxChars> text{};
    char* end{Write(text.data(), value)};
    if (end == nullptr) {
        return false;
    }
    out.append(text.data(), static_cast<std::size_t>(end - text.data()));
    return true;
}

char* ShortestFloat::Write(char* out, float value) {
    if (value == 0.0F) {
        if (std::signbit(value)) {
            *out++ = '-';
        }
        *out++ = '0';
        return out;
    }
    const float magnitude{std::fabs(value)};
    if (!(magnitude >= kMin && magnitude < kMax)) {
        return nullptr;
    }
    // value = M * 2^E exactly (a normal float: the range holds no subnormals).
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint64_t fraction{bits & 0x7FFFFFU};
    const auto biased = static_cast<int>(bits >> 23);
    const std::uint64_t M{fraction | 0x800000U};
    const int E{biased - 150};
    // The float reads back from every decimal strictly between the midpoints to its neighbours, and from the
    // midpoints themselves when M is even (ties read to the even float). Scaled by 10^s for nine digits, the
    // midpoints and the value are X / 2^shift, computed exactly: in 64 bits for values from 0.01 up (their
    // products stay below 2^59), in 128 bits below.
    const int s{8 - Exponent10(static_cast<double>(magnitude), biased - 127)};
    const int shift{1 - E};
    const bool evenM{(M & 1U) == 0};
    // Just above a power of two the gap below is half as wide.
    const bool narrowBelow{fraction == 0 && biased > 1};
    Digits found{};
    const bool ok{s <= 10 ? Nearest<std::uint64_t>(M, s, shift, evenM, narrowBelow, found)
                          : Nearest<Wide>(M, s, shift, evenM, narrowBelow, found)};
    if (!ok) {
        return nullptr;
    }
    std::uint64_t best{found.digits};
    int bestScale{found.scale};
    while (best % 10 == 0 && bestScale > 0) {
        best /= 10;
        --bestScale;
    }
    // The digits right to left into a buffer, two at a time, with the point put in afterwards.
    std::array<char, 40> text{};
    std::size_t at{text.size()};
    std::uint64_t digits{best};
    while (digits >= 100) {
        const auto pair = static_cast<std::size_t>(digits % 100) * 2;
        digits /= 100;
        at -= 2;
        std::memcpy(text.data() + at, kDigitPairs.data() + pair, 2);
    }
    if (digits >= 10) {
        at -= 2;
        std::memcpy(text.data() + at, kDigitPairs.data() + static_cast<std::size_t>(digits) * 2, 2);
    } else {
        text[--at] = static_cast<char>('0' + digits);
    }
    if (bestScale > 0) {
        // Leading zeros of a value below one ("0.00123"), then the point before the last bestScale digits.
        const auto fractionDigits = static_cast<std::size_t>(bestScale);
        while (text.size() - at <= fractionDigits) {
            text[--at] = '0';
        }
        const std::size_t point{text.size() - fractionDigits};
        std::memmove(text.data() + at - 1, text.data() + at, point - at);
        --at;
        text[point - 1] = '.';
    }
    if (value < 0.0F) {
        text[--at] = '-';
    }
    const std::size_t length{text.size() - at};
    std::memcpy(out, text.data() + at, length);
    out += length;
    for (int zero = bestScale; zero < 0; ++zero) {
        *out++ = '0';
    }
    return out;
}

/*
 * Rounds doubles by a chosen midpoint rule, to a whole number or to a number of decimals. The
 * overloads with digits scale by a power of ten, round to a whole number and scale back, so each
 * rule is written once.
 */
#include "runtime/Math.h"

#include <algorithm>
#include <cmath>

namespace runtime {
namespace {

constexpr double RoundLimit{1e16};
constexpr double PowersOfTen[]{1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

double Math::Round(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result{floor};
    // -2.5 has floor -3 and diff 0.5; the floor is odd, so the result is -3 + 1 = -2, the even
    // neighbour.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        result = floor + 1.0;
    }
    return std::copysign(result, value);
}

double Math::Round(double value, MidpointRounding mode) {
    if (!std::isfinite(value)) {
        return value;
    }
    switch (mode) {
        case MidpointRounding::ToEven:
            return Round(value);
        case MidpointRounding::AwayFromZero: {
            double integral{0};
            // Both parts carry the sign of value: -2.5 splits into -2 and -0.5 and becomes -3.
            const double fraction = std::modf(value, &integral);
            if (std::fabs(fraction) >= 0.5) {
                integral += fraction < 0 ? -1.0 : 1.0;
            }
            return integral;
        }
        case MidpointRounding::ToZero:
            return std::trunc(value);
        case MidpointRounding::ToNegativeInfinity:
            return std::floor(value);
        case MidpointRounding::ToPositiveInfinity:
            return std::ceil(value);
    }
    return value;
}

double Math::Round(double value, int digits) { return Round(value, digits, MidpointRounding::ToEven); }

double Math::Round(double value, int digits, MidpointRounding mode) {
    // Keeps digits a valid index into the 16 entries of PowersOfTen.
    digits = std::clamp(digits, 0, 15);
    // From 1e16 up a double has no fraction left, so it is returned as it is; NaN fails the
    // comparison and takes the same path.
    if (std::fabs(value) < RoundLimit) {
        const double power10 = PowersOfTen[digits];
        value *= power10;
        value = Round(value, mode);
        value /= power10;
    }
    return value;
}

double Math::Truncate(double value) { return std::trunc(value); }

}  // namespace runtime

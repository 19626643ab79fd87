#pragma once

// The class library's rounding of doubles. Explicit rounding (Math.Round) takes halves to the even neighbour
// unless a MidpointRounding says otherwise: Round(12.5) == 12, Round(37.5) == 38. Number formats round halves
// away from zero instead (NumberFormat.h); the two rules differ on purpose and both are relied upon.
//
// Round(value, digits) scales by 10^digits, rounds the scaled double and scales back, as the class library
// does, so it sees the scaled binary value: Round(1.005, 2, AwayFromZero) == 1 because 1.005 * 100 is
// 100.49999999999999, while Round(2.675, 2) == 2.68 because 2.675 * 100 is exactly 267.5.

namespace runtime {

enum class MidpointRounding { ToEven, AwayFromZero, ToZero, ToNegativeInfinity, ToPositiveInfinity };

class Math {
public:
    Math() = delete;

    // Nearest whole number, halves to even. Keeps the sign of a zero result (Round(-0.4) is -0).
    static double Round(double value);
    static double Round(double value, MidpointRounding mode);
    // `digits` is clamped to 0..15, the range the class library accepts.
    static double Round(double value, int digits);
    static double Round(double value, int digits, MidpointRounding mode);

    static double Truncate(double value);
};

}  // namespace runtime

#pragma once

#include <cstdint>
#include <string>

// Maps values into the 0..1 range of a curve's height and writes elapsed times. Stateless; safe from any thread.
class MathHelper {
public:
    MathHelper() = delete;

    // (clamp(value, min, max) - min) / (max - min).
    static float GetPercentageOfValueInRange(float value, float min, float max);

    // Whole seconds as hours:minutes:seconds, two digits each at least ("00:01:05"; hours grow past 99).
    static std::string FormatTimeElapsed(std::int64_t totalSeconds);
    // Seconds with `decimalPlaces` digits of the fraction ("00:01:05.2"). The fraction is rounded, halves to
    // even; when it rounds up to a whole second the seconds move on and the digits are zeros.
    static std::string FormatTimeElapsed(float t, int decimalPlaces);
};

#include "recording/MathHelper.h"

#include <algorithm>
#include <cmath>

#include "runtime/Format.h"
#include "runtime/Math.h"
#include "runtime/MathF.h"
#include "runtime/Strings.h"

float MathHelper::GetPercentageOfValueInRange(float value, float min, float max) {
    return (runtime::Mathf::Clamp(value, min, max) - min) / (max - min);
}

std::string MathHelper::FormatTimeElapsed(std::int64_t totalSeconds) {
    return runtime::Format("{0:D2}:{1:D2}:{2:D2}", totalSeconds / 3600, (totalSeconds % 3600) / 60, totalSeconds % 60);
}

std::string MathHelper::FormatTimeElapsed(float t, int decimalPlaces) {
    const int places{std::clamp(decimalPlaces, 0, 15)};
    const double scale{std::pow(10.0, places)};
    const double fraction{runtime::Math::Round(static_cast<double>(std::fmod(t, 1.0F)), places)};
    // The fraction is already rounded to `places` decimals, so scaling it gives a whole number up to the binary
    // error of the product (0.29 * 100 is 28.999999999999996): take the nearest one, not the truncation.
    auto digits{static_cast<std::int64_t>(std::llround(fraction * scale))};
    std::int64_t seconds{0};
    if (static_cast<double>(digits) >= scale) {
        seconds = static_cast<std::int64_t>(std::trunc(static_cast<double>(t) + 1.0));
        digits = 0;
    } else {
        seconds = static_cast<std::int64_t>(std::trunc(static_cast<double>(t)));
    }
    const std::string fractionText{runtime::PadLeft(std::to_string(digits), static_cast<std::size_t>(places), '0')};
    return runtime::Format("{0:D2}:{1:D2}:{2:D2}.{3}", seconds / 3600, (seconds % 3600) / 60, seconds % 60,
                           fractionText);
}

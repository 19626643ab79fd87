#pragma once

#include <array>
#include <optional>
#include <string_view>

// The plugin's environment line: comma-separated fields, fields 1 to 4 the
// gamma readings of channels 0 to 3, 6 to 9 the mean readings and 11 to 14 the
// mains (fifty/sixty hertz) readings; fields 0, 5 and 10 are labels. Fields
// that say "NaN" count as 0.
struct EnvironmentData {
    std::array<float, 4> gamma{};
    std::array<float, 4> mean{};
    std::array<float, 4> fiftySixty{};

    // The readings of a line; empty when the line has fewer than 15 fields or
    // a reading is not a number (the caller then keeps its last readings).
    static std::optional<EnvironmentData> Parse(std::string_view text);

    // A float the way the platform reads one: optional surrounding spaces, an
    // optional sign, digits with a decimal point, an optional exponent.
    static std::optional<float> ParseFloat(std::string_view text);
};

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

    // A reading, read with the invariant number rules every text of the app is
    // read with (runtime::ParseFloat): surrounding spaces, a sign, "," between
    // thousands, a decimal point, an exponent and the words of infinity.
    static std::optional<float> ParseFloat(std::string_view text);
};

#pragma once

#include <string_view>
#include <vector>

// Small text helpers of the app.
class Utils {
public:
    // Splits at `seperator` and keeps every piece that reads as a number (en-US conventions); the others are
    // skipped.
    static std::vector<double> StringToDoubleArray(std::string_view input, char seperator);
};

/*
 * Turns separated text into the list of numbers found in it.
 */
#include "app/Utils.h"

#include <string>

#include "runtime/NumberParse.h"
#include "runtime/Strings.h"

std::vector<double> Utils::StringToDoubleArray(std::string_view input, char seperator) {
    std::vector<double> values;
    for (const std::string& piece : runtime::Split(input, seperator)) {
        double value{0.0};
        // A skipped piece leaves no gap: "1;x;3" split at ";" gives {1, 3}, so positions may
        // differ from the input.
        if (runtime::TryParseDouble(piece, value)) {
            values.push_back(value);
        }
    }
    return values;
}

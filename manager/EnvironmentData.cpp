#include "manager/EnvironmentData.h"

#include <cctype>
#include <string>
#include <vector>

#include "runtime/NumberParse.h"

std::optional<float> EnvironmentData::ParseFloat(std::string_view text) {
    float value{0.0F};
    if (!runtime::TryParseFloat(text, value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<EnvironmentData> EnvironmentData::Parse(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    for (const char c : text) {
        lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    std::string cleaned;
    cleaned.reserve(lowered.size());
    for (std::size_t i{0}; i < lowered.size();) {
        if (lowered.compare(i, 3, "nan") == 0) {
            cleaned.push_back('0');
            i += 3;
        } else {
            cleaned.push_back(lowered[i]);
            ++i;
        }
    }
    std::vector<std::string_view> fields;
    std::string_view rest{cleaned};
    while (true) {
        const auto comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    if (fields.size() < 15) {
        return std::nullopt;
    }
    EnvironmentData data;
    const auto fill = [&fields](std::array<float, 4>& target, std::size_t first) {
        for (std::size_t i{0}; i < 4; ++i) {
            const auto value = ParseFloat(fields[first + i]);
            if (!value) {
                return false;
            }
            target[i] = *value;
        }
        return true;
    };
    if (!fill(data.gamma, 1) || !fill(data.mean, 6) || !fill(data.fiftySixty, 11)) {
        return std::nullopt;
    }
    return data;
}

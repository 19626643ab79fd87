// Feeds arbitrary text as the plugin's environment line and as one reading. A line that reads, written again
// with the app's own text of each reading (the shortest that reads back, "Infinity" for an infinity), must read
// back to the same readings.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "manager/EnvironmentData.h"
#include "runtime/NumberFormat.h"

using fuzzsupport::Require;

namespace {

void AppendReadings(std::string& line, const char* label, const std::array<float, 4>& values) {
    line += label;
    for (const float v : values) {
        line += ',';
        line += runtime::ToString(v);
    }
}

bool SameReadings(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string_view text = fuzzsupport::AsText(data, size);
    (void)EnvironmentData::ParseFloat(text);
    const auto parsed = EnvironmentData::Parse(text);
    if (!parsed) {
        return 0;
    }
    std::string line;
    AppendReadings(line, "gamma", parsed->gamma);
    AppendReadings(line, ",mean", parsed->mean);
    AppendReadings(line, ",mains", parsed->fiftySixty);
    const auto again = EnvironmentData::Parse(line);
    Require(again.has_value());
    Require(SameReadings(again->gamma, parsed->gamma) && SameReadings(again->mean, parsed->mean) &&
            SameReadings(again->fiftySixty, parsed->fiftySixty));
    return 0;
}

// Feeds arbitrary texts to the SDK test screen's readers: a sample line (fields split at "," that read as 32-bit
// integers) and a model text (fields that read as numbers). Every value read must be the reading of one field, in
// field order, and the values written back as a line must read back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/MobileSDKTesting.h"
#include "fuzz/FuzzSupport.h"
#include "manager/HandleEEGTest.h"
#include "runtime/NumberParse.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string_view text{fuzzsupport::AsText(data, size)};

    std::vector<int> values;
    HandleEEGTest::ReadSampleLine(text, values);
    std::vector<int> expected;
    std::size_t fields{0};
    std::size_t start{0};
    while (start <= text.size()) {
        std::size_t end{text.find(',', start)};
        end = end == std::string_view::npos ? text.size() : end;
        ++fields;
        if (const auto value = runtime::ParseInt32(text.substr(start, end - start))) {
            expected.push_back(*value);
        }
        start = end + 1;
    }
    Require(values == expected);
    Require(values.size() <= fields);
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        line += (i > 0 ? "," : "") + std::to_string(values[i]);
    }
    std::vector<int> again;
    HandleEEGTest::ReadSampleLine(line, again);
    Require(again == values || (values.empty() && again.empty()));

    const std::vector<double> numbers{MobileSDKTesting::ReadNumbers(text)};
    Require(numbers.size() <= fields);
    return 0;
}

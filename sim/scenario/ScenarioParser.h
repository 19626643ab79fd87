#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/Result.h"
#include "sim/scenario/Scenario.h"

namespace sim {

// Reads scenario files (JSON, docs/virtual-headband.md). A failure's reason
// reads "<file>:<line>: <what is wrong>", for a syntax error as for a value of
// the wrong kind, so that the person editing the file finds the place. A text
// that is not JSON, or JSON that is not a scenario, is reported as "not a
// scenario" with the reason and never quoted: the file may be anything.
class ScenarioParser {
public:
    // A scenario is a few kilobytes; a file larger than this is not one.
    static constexpr std::size_t kMaxFileBytes{1u << 20};

    // `fileLabel` names the text in the reasons (the file's path).
    static runtime::Result<Scenario> Parse(std::string_view text, const std::string& fileLabel);
    static runtime::Result<Scenario> LoadFile(const std::filesystem::path& path);
};

}  // namespace sim

#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "runtime/Result.h"
#include "sim/signal/EegSignalModel.h"

namespace sim {

// A raw EEG file as the session recorder writes it, read for replay: the header
// "Time,EEG data (1 = 0.61microvolt)", then one row per second: the time field
// and 1000 raw values (four channels of 250 samples, channel-major). Rows that
// do not hold 1000 numbers are skipped with a warning naming their line; a file
// without one good row is a failure.
class RawEegRecording {
public:
    static constexpr std::string_view kHeader{"Time,EEG data (1 = 0.61microvolt)"};
    // About three hours of rows (a row is some 6 kB); a replay loops, so a longer file is never needed.
    static constexpr std::size_t kMaxFileBytes{64u << 20};
    using Block = std::array<float, kBlockValues>;

    static runtime::Result<RawEegRecording> Parse(std::string_view text, const std::string& fileLabel);
    // Reads a regular file of at most kMaxFileBytes.
    static runtime::Result<RawEegRecording> Load(const std::filesystem::path& path);

    std::size_t size() const { return blocks_.size(); }
    // Block `index` modulo the length: a replay loops.
    const Block& BlockAt(std::size_t index) const { return blocks_[index % blocks_.size()]; }

private:
    std::vector<Block> blocks_{};
};

}  // namespace sim

#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"
#include "sim/RawEegRecording.h"
#include "sim/scenario/Scenario.h"

namespace sim {

// The raw EEG of one recorded session: its raw files in recording order ("stamp_RawEEG.csv", or
// "stamp_RawEEG_File1.csv", "_File2.csv", ...), read whole when the replay is made and played once, row after row,
// without looping. Immutable once made; shared between the thread that made it and the plugin thread.
class SessionRecording {
public:
    // Reads every file (each within RawEegRecording's cap); a file that cannot be read stops it, naming the file.
    static runtime::Result<SessionRecording> Load(const std::vector<std::filesystem::path>& files);

    std::size_t size() const { return total_; }
    // Row `index` of the whole session; index < size().
    const RawEegRecording::Block& BlockAt(std::size_t index) const;

private:
    std::vector<RawEegRecording> files_{};
    std::vector<std::size_t> ends_{};  // the session's row count after each file
    std::size_t total_{0};
};

// A recorded session as a headband of the virtual world: its settings and its rows.
struct SessionReplayBand {
    DeviceScenario device{};
    std::shared_ptr<const SessionRecording> recording{};
};

// Makes the band that replays `files`, named after `name` (a session stamp "yyyyMMddTHHmmss", or any text). The
// session files do not say which generation recorded them, so `generation` (1 or 2) is the caller's; a stamp
// gives the address "5E:MM:dd:HH:mm:ss" and a first-generation device ID ending in "MMddHHmm", so the card shows
// when the session began; another name gives an address and ID made from the name's hash.
runtime::Result<SessionReplayBand> MakeSessionReplayBand(const std::vector<std::filesystem::path>& files,
                                                         std::string_view name, int generation);

// True for a name written like a session stamp.
bool IsSessionStamp(std::string_view name);

}  // namespace sim

// Feeds arbitrary text as a raw EEG file for replay. A file that reads must hold at least one block, and every
// block must be reachable by the replay's looping index.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sim/RawEegRecording.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    auto recording = sim::RawEegRecording::Parse(fuzzsupport::AsText(data, size), "replay.csv");
    if (!recording) {
        return 0;
    }
    Require(recording->size() > 0);
    Require(&recording->BlockAt(recording->size()) == &recording->BlockAt(0));
    return 0;
}

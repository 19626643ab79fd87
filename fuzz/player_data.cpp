// Feeds arbitrary text as the player-data JSON. A record that reads must write a text that reads back to a
// record writing the very same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "connection/PlayerData.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    auto record = PlayerData::FromJson(fuzzsupport::AsText(data, size));
    if (!record) {
        return 0;
    }
    const std::string written = record->ToJson();
    Require(fuzzsupport::IsValidUtf8(written));
    auto again = PlayerData::FromJson(written);
    Require(again.has_value());
    Require(again->ToJson() == written);
    return 0;
}

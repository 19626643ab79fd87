// Feeds arbitrary bytes as the player-data archive to the encrypted zip reader, with the built-in password and
// the player data's entry name. Besides crashes it checks that no entry past the size cap is read and that an
// entry read, written again and read back is unchanged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "runtime/archive/ArchivePasswordSetting.h"
#include "runtime/archive/EncryptedZipArchive.h"

using fuzzsupport::Require;
using runtime::archive::EncryptedZipArchive;

namespace {
constexpr const char* kEntry = "gameDB.kvtool";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const std::string password{runtime::archive::ArchivePasswordSetting::kDefaultPassword};
    const std::string path = (fuzzsupport::ScratchDir() / "input.zip").string();
    fuzzsupport::WriteFile(path, fuzzsupport::AsText(data, size));

    auto entry = EncryptedZipArchive::ReadEntry(path, kEntry, password);
    if (!entry) {
        return 0;
    }
    Require(entry->content.size() <= EncryptedZipArchive::kMaxEntryBytes);

    const std::string again = (fuzzsupport::ScratchDir() / "again.zip").string();
    Require(static_cast<bool>(EncryptedZipArchive::WriteSingleEntry(again, kEntry, entry->content, password)));
    auto reread = EncryptedZipArchive::ReadEntry(again, kEntry, password);
    Require(reread && reread->content == entry->content && reread->refused.empty() && reread->ignored.empty());
    return 0;
}

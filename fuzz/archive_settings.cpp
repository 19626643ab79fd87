// Feeds arbitrary text as the archive settings file of the data folder. Whatever it holds, a password comes
// back that is not empty, and a problem is reported exactly when the file's own password is not used.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "runtime/archive/ArchivePasswordSetting.h"

using fuzzsupport::Require;
using runtime::archive::ArchivePasswordSetting;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::QuietLog();
    const auto& dir = fuzzsupport::ScratchDir();
    fuzzsupport::WriteFile(dir / ArchivePasswordSetting::kFileName, fuzzsupport::AsText(data, size));
    std::string problem;
    const std::string password = ArchivePasswordSetting::Load(dir.string(), &problem);
    Require(!password.empty());
    if (!problem.empty()) {
        Require(password == ArchivePasswordSetting::kDefaultPassword);
        Require(problem.find(password) == std::string::npos);
    }
    return 0;
}

#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

#include "runtime/Result.h"

namespace engine {

// Writes a whole file so that a crash never leaves it half-written: the bytes go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is renamed over the target. Missing parent folders are
// created. On failure the target is untouched and the temporary file removed. Safe from any thread (two threads
// must not write the same target at once).
class AtomicFile {
public:
    static runtime::Result<void> Write(const std::filesystem::path& target, std::string_view contents);
    static runtime::Result<void> Write(const std::filesystem::path& target, std::span<const std::byte> contents);
};

}  // namespace engine

#pragma once

// The password-protected zip archive of the player data: one entry encrypted with WinZip AES-256 (libzip).
// Writing replaces the archive as a whole: libzip writes a temporary file beside it and renames it over the
// old one when the archive is closed, so a crash never leaves half an archive. Reading takes one named entry
// into memory and nothing else: no entry is ever extracted to disk, and entries with names that could leave
// their folder are reported as refused. Stateless; safe on any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"

namespace runtime::archive {

enum class ArchiveFailure : std::uint8_t {
    None,
    Missing,        // no archive at the path
    WrongPassword,  // the password does not open the entry
    EntryMissing,   // the archive has no entry of that name
    Damaged,        // not a zip archive, or one that fails its checks
    Io,             // the file could not be written
};

class EncryptedZipArchive {
public:
    static constexpr std::size_t kMaxEntryBytes = 1u << 20;
    // The archive holds one entry of at most kMaxEntryBytes; a file far larger is not one of ours.
    static constexpr std::uintmax_t kMaxArchiveBytes = 4u << 20;

    struct Entry {
        std::vector<std::uint8_t> content;
        // Entries not read: "name: reason". Refused ones could have left the folder if they were extracted.
        std::vector<std::string> refused;
        std::vector<std::string> ignored;
    };

    static Result<void> WriteSingleEntry(const std::string& path, std::string_view entryName,
                                         std::span<const std::uint8_t> content, const std::string& password,
                                         ArchiveFailure* failure = nullptr);

    // Reads the entry of exactly this name (at the root of the archive), at most kMaxEntryBytes, from a regular
    // file of at most kMaxArchiveBytes (a folder or a device at the path is Damaged, not Missing).
    static Result<Entry> ReadEntry(const std::string& path, std::string_view entryName, const std::string& password,
                                   ArchiveFailure* failure = nullptr);

    // Why an entry name is unsafe to extract ("..", an absolute path, a drive), or empty when it is safe.
    static std::string UnsafeNameReason(std::string_view name);
};

}  // namespace runtime::archive

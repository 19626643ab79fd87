#pragma once

// WholeFile: reads a whole regular file into memory, refusing anything larger than a cap the caller states.
// Every reader of a stored or shipped file goes through it, so that a folder, a device or a pipe in a file's
// place, or a file far larger than its kind can be, is a failure with a clear reason and never a stream
// exception, a blocked open or an unbounded allocation.
//
//   auto text = runtime::WholeFile::Read(path, kMaxScenarioBytes);
//   if (!text) { engine::Log::Error(text.error()); }   // "/data/x.json: is a folder, not a file"
//
// The reasons read "<path>: <what is wrong>". Safe from any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/Result.h"

namespace runtime {

class WholeFile {
public:
    // What kept a file from being read, for callers that treat some cases apart (a missing settings file means
    // the defaults; a folder in its place is an error).
    enum class Failure : std::uint8_t {
        None,
        Missing,     // nothing at the path (or a path through something that is not a folder)
        Folder,      // a folder stands at the path
        NotRegular,  // a device, a pipe, a socket
        TooLarge,    // more bytes than the cap
        Unreadable,  // the file exists but cannot be opened or read (permissions, an I/O error)
    };

    static Result<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes,
                                    Failure* failure = nullptr);
    static Result<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file, std::size_t maxBytes,
                                                       Failure* failure = nullptr);
};

}  // namespace runtime

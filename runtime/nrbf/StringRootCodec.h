#pragma once

// A stream whose root object is one string: the form in which the player data (its JSON text) and the chosen
// language are stored. Encode writes the header, one BinaryObjectString with id 1 and MessageEnd, byte for
// byte as the class library's formatter does; Decode accepts exactly that shape (and ignores bytes after the
// end of the stream).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Result.h"
#include "runtime/nrbf/NrbfError.h"

namespace runtime::nrbf {

class StringRootCodec {
public:
    // Invalid UTF-8 in `text` is written as U+FFFD, as the class library writes a lone surrogate.
    static std::vector<std::uint8_t> Encode(std::string_view text);
    static Result<std::string> Decode(std::span<const std::uint8_t> bytes, NrbfError* error = nullptr);
};

}  // namespace runtime::nrbf

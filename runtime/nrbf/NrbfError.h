#pragma once

// Why and where an MS-NRBF stream could not be read. The offset is the byte of the stream at which the reader
// gave up (the start of the offending field or record), so that a support engineer can find it in a hex dump.

#include <cstddef>
#include <cstdint>
#include <string>

namespace runtime::nrbf {

struct NrbfError {
    std::size_t offset{0};
    std::string reason;

    // "byte 17: unknown record type 19"
    std::string Message() const { return "byte " + std::to_string(offset) + ": " + reason; }
};

// The reader's bounds. Every count in a stream is checked against the bytes left first; these limits bound
// what a short stream could still make the reader build (null runs and nested value records cost little input).
struct ReaderLimits {
    int maxDepth{32};                        // nesting of records written inline in other records
    std::size_t maxObjects{1u << 20};        // objects, strings, arrays and libraries together
    std::int64_t maxArrayElements{1 << 20};  // all array slots of the stream together
};

}  // namespace runtime::nrbf

#pragma once

// A strict, bounded reader of MS-NRBF streams, the class library's binary object format. It reads every record
// the class library's formatter writes with its default settings (both the desktop formatter's and the one of
// the phone runtime), builds an NrbfDocument, resolves references by id after MessageEnd and checks that each
// resolved value fits the declared type. It never creates objects of the classes it reads: mapping a document
// to the application's own records is the job of the codecs, which know the few classes they accept.
//
// Strict: a truncated stream, a length past the end, an unknown or misplaced record, a duplicate or unknown id
// and a value of the wrong type are errors with the offset at which reading stopped. Bounded: counts are
// checked against the bytes left before anything is allocated, and ReaderLimits caps nesting, objects and
// array slots. Stateless and safe to use from any thread.

#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/Result.h"
#include "runtime/nrbf/NrbfDocument.h"
#include "runtime/nrbf/NrbfError.h"

namespace runtime::nrbf {

class NrbfReader {
public:
    // Reads the stream that begins at `start` of `data` up to its MessageEnd; bytes after it are left alone
    // (document.endOffset says where they begin). On failure the result's error is NrbfError::Message() and
    // `error`, when given, receives the offset and reason separately.
    static Result<NrbfDocument> Read(std::span<const std::uint8_t> data, const ReaderLimits& limits = {},
                                     NrbfError* error = nullptr, std::size_t start = 0);
};

}  // namespace runtime::nrbf

#pragma once

// Bounds-checked reading of the building blocks of an MS-NRBF stream: little-endian integers, the 7-bit
// length prefixed UTF-8 strings and the primitive values. Every read checks the bytes left first; a failure
// throws NrbfByteReader::Failure with the offset, which NrbfReader turns into an error result at its public
// boundary (the exception never leaves the reader).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/nrbf/NrbfDocument.h"
#include "runtime/nrbf/NrbfError.h"

namespace runtime::nrbf {

class NrbfByteReader {
public:
    struct Failure {
        NrbfError error;
    };

    explicit NrbfByteReader(std::span<const std::uint8_t> data, std::size_t start = 0) : data_{data}, pos_{start} {}

    std::size_t Offset() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }

    [[noreturn]] static void Fail(std::size_t offset, std::string reason);

    std::uint8_t ReadByte(std::string_view what);
    std::int32_t ReadInt32(std::string_view what);
    std::int64_t ReadInt64(std::string_view what);
    // A length prefixed string: a minimal 7-bit length of at most 2^31-1 UTF-8 bytes, then valid UTF-8.
    std::string ReadString(std::string_view what);
    // An untyped primitive value of the given type (a member or an array slot).
    PrimitiveValue ReadPrimitive(PrimitiveType type, std::string_view what);
    // A primitive type code that may carry a value (not 4, Null or String).
    PrimitiveType ReadPrimitiveType(std::string_view what);

    // The size of a primitive of fixed size, or 0 for Char and Decimal (variable length).
    static std::size_t FixedSize(PrimitiveType type);
    static bool IsValidUtf8(std::string_view text);

private:
    void Need(std::size_t count, std::string_view what) const;

    std::span<const std::uint8_t> data_;
    std::size_t pos_{0};
};

}  // namespace runtime::nrbf

#pragma once

// Writes MS-NRBF records one by one, in the layout the phone runtime's binary formatter uses: a header with
// root id 1 and header id -1, length prefixed UTF-8 strings with a minimal 7-bit length, and null runs written
// as that formatter writes them (one or two plain nulls, then the one-byte and the four-byte counted forms).
// It knows nothing of object graphs; the codecs decide the order of records and their ids.

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/nrbf/NrbfDocument.h"

namespace runtime::nrbf {

class NrbfWriter {
public:
    void WriteHeader(std::int32_t rootId = 1);
    void WriteLibrary(std::int32_t id, std::string_view name);
    // ClassWithMembersAndTypes, or SystemClassWithMembersAndTypes when `info.system` is set (no library id).
    void WriteClassRecord(std::int32_t id, const ClassInfo& info);
    void WriteClassWithId(std::int32_t id, std::int32_t metadataId);
    void WriteStringObject(std::int32_t id, std::string_view text);
    void WriteReference(std::int32_t id);
    void WriteNull();
    void WriteNullRun(std::int32_t count);
    // A BinaryArray of one dimension with lower bound 0.
    void WriteSingleBinaryArray(std::int32_t id, std::int32_t length, const MemberType& elementType);
    void WriteEnd();

    void WriteInt32(std::int32_t value);
    void WriteBoolean(bool value) { bytes_.push_back(value ? 1 : 0); }
    void WriteLengthPrefixedString(std::string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }
    void Reserve(std::size_t size) { bytes_.reserve(size); }

private:
    void WriteRecordType(RecordType type) { bytes_.push_back(static_cast<std::uint8_t>(type)); }
    void WriteMemberTypeInfo(const MemberType& type);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace runtime::nrbf

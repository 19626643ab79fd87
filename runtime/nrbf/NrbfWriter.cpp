/*
 * Appends binary records to one growing byte vector, so the order of calls is the order of the
 * stream. Each method writes a type byte followed by that record's fields, building on the
 * little-endian and length-prefix helpers. Nothing written is revisited and neither ids nor counts
 * are checked: the caller starts with the header, finishes with the end record and supplies member
 * values straight after a class record.
 */
#include "runtime/nrbf/NrbfWriter.h"

namespace runtime::nrbf {

void NrbfWriter::WriteInt32(std::int32_t value) {
    // Shifting the unsigned copy keeps negative values well defined: -1 becomes FF FF FF FF and
    // 258 becomes 02 01 00 00.
    const auto v = static_cast<std::uint32_t>(value);
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 16));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 24));
}

void NrbfWriter::WriteLengthPrefixedString(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // Seven bits go out per byte, lowest first, with the high bit meaning that more follow. A
    // length of 300 gives AC 02, and an empty text gives a single 00. The length counts bytes, not
    // characters.
    while (length >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void NrbfWriter::WriteHeader(std::int32_t rootId) {
    WriteRecordType(RecordType::SerializedStreamHeader);
    WriteInt32(rootId);
    WriteInt32(-1);  // the phone runtime's reader takes any other value as "headers follow"
    WriteInt32(1);
    WriteInt32(0);
}

void NrbfWriter::WriteLibrary(std::int32_t id, std::string_view name) {
    WriteRecordType(RecordType::BinaryLibrary);
    WriteInt32(id);
    WriteLengthPrefixedString(name);
}

void NrbfWriter::WriteMemberTypeInfo(const MemberType& type) {
    switch (type.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            bytes_.push_back(static_cast<std::uint8_t>(type.primitive));
            break;
        case BinaryType::SystemClass:
            WriteLengthPrefixedString(type.className);
            break;
        case BinaryType::Class:
            WriteLengthPrefixedString(type.className);
            WriteInt32(type.libraryId);
            break;
        // Strings, objects and arrays of either are fully described by their type byte, so nothing
        // is added.
        default:
            break;
    }
}

void NrbfWriter::WriteClassRecord(std::int32_t id, const ClassInfo& info) {
    WriteRecordType(info.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
    WriteInt32(id);
    WriteLengthPrefixedString(info.name);
    WriteInt32(static_cast<std::int32_t>(info.memberNames.size()));
    for (const std::string& name : info.memberNames) {
        WriteLengthPrefixedString(name);
    }
    // The format wants all type bytes together before the extra type details, hence two loops. The
    // count above comes from memberNames, so memberTypes must have the same length.
    for (const MemberType& type : info.memberTypes) {
        bytes_.push_back(static_cast<std::uint8_t>(type.binaryType));
    }
    for (const MemberType& type : info.memberTypes) {
        WriteMemberTypeInfo(type);
    }
    if (!info.system) {
        WriteInt32(info.libraryId);
    }
}

void NrbfWriter::WriteClassWithId(std::int32_t id, std::int32_t metadataId) {
    WriteRecordType(RecordType::ClassWithId);
    WriteInt32(id);
    WriteInt32(metadataId);
}

void NrbfWriter::WriteStringObject(std::int32_t id, std::string_view text) {
    WriteRecordType(RecordType::BinaryObjectString);
    WriteInt32(id);
    WriteLengthPrefixedString(text);
}

void NrbfWriter::WriteReference(std::int32_t id) {
    WriteRecordType(RecordType::MemberReference);
    WriteInt32(id);
}

void NrbfWriter::WriteNull() { WriteRecordType(RecordType::ObjectNull); }

void NrbfWriter::WriteNullRun(std::int32_t count) {
    if (count <= 0) {
        return;
    }
    if (count <= 2) {
        for (std::int32_t i = 0; i < count; ++i) {
            // Runs of 3 to 255 take two bytes below; 256 is the first that needs the four-byte
            // count.
            WriteNull();
        }
    } else if (count <= 255) {
        WriteRecordType(RecordType::ObjectNullMultiple256);
        bytes_.push_back(static_cast<std::uint8_t>(count));
    } else {
        WriteRecordType(RecordType::ObjectNullMultiple);
        WriteInt32(count);
    }
}

void NrbfWriter::WriteSingleBinaryArray(std::int32_t id, std::int32_t length, const MemberType& elementType) {
    WriteRecordType(RecordType::BinaryArray);
    WriteInt32(id);
    bytes_.push_back(static_cast<std::uint8_t>(ArrayKind::Single));
    WriteInt32(1);
    WriteInt32(length);
    bytes_.push_back(static_cast<std::uint8_t>(elementType.binaryType));
    WriteMemberTypeInfo(elementType);
}

void NrbfWriter::WriteEnd() { WriteRecordType(RecordType::MessageEnd); }

}  // namespace runtime::nrbf

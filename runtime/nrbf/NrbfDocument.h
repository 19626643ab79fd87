#pragma once

// The records of one MS-NRBF stream (the class library's binary object format), as the reader found them.
// The document is plain data: objects sit in one vector and refer to each other by index, so a graph with
// cycles or shared objects is represented without owning pointers. Built by NrbfReader; read by the codecs
// of the two stream shapes this application stores (the device list and a stream whose root is one string).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Codes 4 (unused), 17 (Null) and 18 (String) are not valid where a primitive value is stored.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class ArrayKind : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType binaryType{BinaryType::Object};
    PrimitiveType primitive{PrimitiveType::Int32};  // Primitive and PrimitiveArray only
    std::string className;                          // SystemClass and Class only
    std::int32_t libraryId{0};                      // Class only

    bool operator==(const MemberType&) const = default;
};

// One primitive value. Integers, floats (as their bit pattern), DateTime (the raw 64-bit value with its kind
// bits) and TimeSpan (ticks) are kept in `bits`; Char keeps its UTF-8 text and Decimal its decimal text.
struct PrimitiveValue {
    PrimitiveType type{PrimitiveType::Int32};
    std::uint64_t bits{0};
    std::string text;

    bool AsBoolean() const { return bits != 0; }
    std::int32_t AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits); }
    double AsDouble() const;
    float AsSingle() const;
};

// A member value or an array slot.
struct Value {
    enum class Kind : std::uint8_t {
        Null,       // ObjectNull, or one slot of a null run
        NullRun,    // `nullCount` consecutive null slots of an array, kept as one entry
        Primitive,  // an untyped primitive or a MemberPrimitiveTyped record
        Object,     // an object of the document, written inline or reached through a MemberReference
    };
    Kind kind{Kind::Null};
    std::uint32_t nullCount{0};
    std::uint32_t object{0};   // index into NrbfDocument::objects
    bool viaReference{false};  // the object was reached through a MemberReference
    PrimitiveValue primitive;
};

// The shape of a class record: its name, members and member types, and its library (0 for the system
// library, which has no record).
struct ClassInfo {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
    std::int32_t libraryId{0};
    bool system{false};
};

struct ObjectRecord {
    enum class Kind : std::uint8_t { Class, String, Array };
    Kind kind{Kind::Class};
    RecordType recordType{RecordType::ClassWithMembersAndTypes};
    std::int32_t id{0};
    std::size_t offset{0};  // where the record begins in the stream

    // Class
    std::uint32_t classInfo{0};  // index into NrbfDocument::classes
    std::vector<Value> members;

    // String
    std::string text;

    // Array
    ArrayKind arrayKind{ArrayKind::Single};
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    MemberType elementType;
    std::int64_t elementCount{0};
    std::vector<Value> elements;                    // arrays of references; null runs stay compact
    std::vector<PrimitiveValue> primitiveElements;  // arrays of primitives
};

struct Library {
    std::int32_t id{0};
    std::string name;
    std::size_t offset{0};
};

struct NrbfDocument {
    std::int32_t rootId{0};
    std::uint32_t root{0};  // index of the root object
    std::vector<ObjectRecord> objects;
    std::deque<ClassInfo> classes;
    std::vector<Library> libraries;
    std::size_t endOffset{0};  // the offset just past MessageEnd; later bytes are not part of the stream

    const ObjectRecord& Root() const { return objects[root]; }
    const ClassInfo& ClassOf(const ObjectRecord& record) const { return classes[record.classInfo]; }
    // The value of the named member of a class record, or nothing when the class has no such member.
    const Value* Member(const ObjectRecord& record, std::string_view name) const;
    const Library* FindLibrary(std::int32_t id) const;
};

}  // namespace runtime::nrbf

#include "runtime/nrbf/NrbfTypeCheck.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/nrbf/NrbfByteReader.h"

namespace runtime::nrbf {

namespace {

// The messages are appended part by part into one string: GCC 12 at -O3 sees a false overlap in
// operator+(const char*, std::string&&), which prepends into the right-hand string.
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size{0};
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string text;
    text.reserve(size);
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

// "T[]", "T[,]" and so on, but not a generic type such as "List`1[[T, Lib]]".
bool EndsWithArraySuffix(std::string_view name) {
    if (name.empty() || name.back() != ']') {
        return false;
    }
    const std::size_t open = name.rfind('[');
    if (open == std::string_view::npos) {
        return false;
    }
    const std::string_view inside = name.substr(open + 1, name.size() - open - 2);
    return inside.find_first_not_of(',') == std::string_view::npos;
}

bool Fits(const MemberType& type, const ObjectRecord& target) {
    const auto isRankOneArrayOf = [&](BinaryType elementKind) {
        return target.kind == ObjectRecord::Kind::Array && target.lengths.size() == 1 &&
               target.elementType.binaryType == elementKind &&
               (elementKind != BinaryType::Primitive || target.elementType.primitive == type.primitive);
    };
    switch (type.binaryType) {
        case BinaryType::String:
            return target.kind == ObjectRecord::Kind::String;
        case BinaryType::Object:
            return true;
        case BinaryType::SystemClass:
        case BinaryType::Class:
            if (EndsWithArraySuffix(type.className) || type.className == "System.Array") {
                return target.kind == ObjectRecord::Kind::Array;
            }
            if (type.className == "System.String") {
                return target.kind == ObjectRecord::Kind::String;
            }
            return target.kind == ObjectRecord::Kind::Class;
        case BinaryType::ObjectArray:
            return isRankOneArrayOf(BinaryType::Object);
        case BinaryType::StringArray:
            return isRankOneArrayOf(BinaryType::String);
        case BinaryType::PrimitiveArray:
            return isRankOneArrayOf(BinaryType::Primitive);
        case BinaryType::Primitive:
            return false;
    }
    return false;
}

}  // namespace

// Nulls fit every reference type and primitives were read by their declared type, so only objects are
// checked, whether they were written inline or reached through a reference.
void CheckDeclaredTypes(const NrbfDocument& doc) {
    for (const ObjectRecord& record : doc.objects) {
        if (record.kind == ObjectRecord::Kind::Class) {
            const ClassInfo& info = doc.classes[record.classInfo];
            for (std::size_t i = 0; i < record.members.size(); ++i) {
                const Value& v = record.members[i];
                if (v.kind == Value::Kind::Object && !Fits(info.memberTypes[i], doc.objects[v.object])) {
                    NrbfByteReader::Fail(record.offset,
                                         Concat({"member \"", info.memberNames[i], "\" of class \"", info.name,
                                                 "\" holds a value that does not fit its declared type"}));
                }
            }
        } else if (record.kind == ObjectRecord::Kind::Array) {
            for (const Value& v : record.elements) {
                if (v.kind == Value::Kind::Object && !Fits(record.elementType, doc.objects[v.object])) {
                    NrbfByteReader::Fail(record.offset, Concat({"an item of array ", std::to_string(record.id),
                                                                " holds a value that does not fit its declared type"}));
                }
            }
        }
    }
}

}  // namespace runtime::nrbf

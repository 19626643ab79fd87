/*
 * Parses a stream in one forward pass into an NrbfDocument and then settles what only the whole
 * stream can tell. Parser::Run loops over the top-level records; ReadClass and ReadArray fetch
 * their values through ReadSlot, which calls ReadClass again for nested class records. References
 * are queued in pending_ and tied to their targets after MessageEnd, since a target may come later
 * than the reference. A failure at any depth throws, and NrbfReader::Read turns it into an error
 * result. A Parser is good for one Run, which moves the document out.
 */
#include "runtime/nrbf/NrbfReader.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/nrbf/NrbfByteReader.h"
#include "runtime/nrbf/NrbfIdTable.h"
#include "runtime/nrbf/NrbfTypeCheck.h"

namespace runtime::nrbf {

namespace {

using Failure = NrbfByteReader::Failure;

// The class library's own limit on array dimensions; it also bounds the loops that read lengths
// and lower bounds.
constexpr int kMaxRank = 32;

[[noreturn]] void Fail(std::size_t offset, std::string reason) { NrbfByteReader::Fail(offset, std::move(reason)); }

std::string Quote(std::string_view text) { return "\"" + std::string{text} + "\""; }

// A MemberReference waiting for its target; the slot is found again by index because the vectors that hold
// values keep growing while the stream is read.
struct PendingReference {
    // `owner` indexes the document's objects. `slot` indexes the owner's members or, when
    // `element` is set, its elements, where a null run is one entry: a reference after a run of
    // five nulls at the start of an array has slot 1, not 5.
    std::uint32_t owner{0};
    std::uint32_t slot{0};
    bool element{false};
    std::int32_t id{0};
    std::size_t offset{0};
};

// The state of one parse. Objects are passed around by index, because a reference into
// doc_.objects dies as soon as a nested record makes that vector grow.
class Parser {
public:
    Parser(std::span<const std::uint8_t> data, std::size_t start, const ReaderLimits& limits)
        : in_{data, start}, limits_{limits}, ids_{data.size()} {}

    NrbfDocument Run() {
        // About one object per dozen bytes in the files of this application; a guess that saves most regrowth.
        doc_.objects.reserve(std::min(in_.Remaining() / 12, limits_.maxObjects));
        ReadHeader();
        for (;;) {
            const std::size_t at = in_.Offset();
            const std::uint8_t code = in_.ReadByte("a record type");
            const auto type = static_cast<RecordType>(code);
            switch (type) {
                // The order matters: FindRoot reports its failure by endOffset, and
                // CheckDeclaredTypes must see references that already point to their objects,
                // which they do only after Resolve.
                case RecordType::MessageEnd:
                    doc_.endOffset = in_.Offset();
                    Resolve();
                    FindRoot();
                    CheckDeclaredTypes(doc_);
                    return std::move(doc_);
                case RecordType::BinaryLibrary:
                    ReadLibrary(at);
                    break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    ReadClass(type, at, 0);
                    break;
                case RecordType::BinaryObjectString:
                    ReadStringObject(at);
                    break;
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    ReadArray(type, at);
                    break;
                default:
                    // Values that need an owner, such as nulls and member references, end here, as
                    // does a second header.
                    RejectRecord(code, at, "at the top level");
            }
        }
    }

private:
    // Picks the most telling message for a record that cannot be read in this place. Known but
    // unsupported kinds come first, then undefined codes (18 to 20 and above 22), so the last
    // message is left for known records out of place: 19 is unknown, while 10 at the top level is
    // not allowed there.
    [[noreturn]] static void RejectRecord(std::uint8_t code, std::size_t at, std::string_view where) {
        const auto type = static_cast<RecordType>(code);
        if (type == RecordType::ClassWithMembers || type == RecordType::SystemClassWithMembers) {
            Fail(at, "class records without member types (record type " + std::to_string(code) + ") are not supported");
        }
        if (type == RecordType::MethodCall || type == RecordType::MethodReturn) {
            Fail(at, "remoting method records (record type " + std::to_string(code) + ") are not supported");
        }
        if (code > static_cast<std::uint8_t>(RecordType::MethodReturn) ||
            (code > static_cast<std::uint8_t>(RecordType::ArraySingleString) &&
             code < static_cast<std::uint8_t>(RecordType::MethodCall))) {
            Fail(at, "unknown record type " + std::to_string(code));
        }
        Fail(at, "record type " + std::to_string(code) + " is not allowed " + std::string{where});
    }

    void ReadHeader() {
        const std::size_t at = in_.Offset();
        const std::uint8_t first = in_.ReadByte("the header");
        if (first != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(at, "not an MS-NRBF stream: the first record is type " + std::to_string(first) + ", not the header");
        }
        const std::size_t rootAt = in_.Offset();
        doc_.rootId = in_.ReadInt32("the header's root id");
        in_.ReadInt32("the header's header id");  // ignored on read, as the format says
        const std::size_t versionAt = in_.Offset();
        const std::int32_t major = in_.ReadInt32("the header's major version");
        const std::int32_t minor = in_.ReadInt32("the header's minor version");
        // The version is judged before the root id, so a stream of another version is reported as
        // that.
        if (major != 1 || minor != 0) {
            Fail(versionAt, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        }
        if (doc_.rootId <= 0) {
            Fail(rootAt, "the root id " + std::to_string(doc_.rootId) + " is not positive");
        }
    }

    // Must run before the document grows, so that the objects and libraries together never pass
    // the limit.
    void CountObject(std::size_t at) {
        if (doc_.objects.size() + doc_.libraries.size() >= limits_.maxObjects) {
            Fail(at, "more than " + std::to_string(limits_.maxObjects) + " objects");
        }
    }

    // Registers the id before the record is added, so `index` is the position that emplace_back
    // then fills. `at` is the offset reported for a bad id; callers that pass the id's offset set
    // the record's own start afterwards.
    std::uint32_t NewObject(ObjectRecord::Kind kind, RecordType type, std::int32_t id, std::size_t at) {
        CountObject(at);
        const auto index = static_cast<std::uint32_t>(doc_.objects.size());
        ids_.Register(id, at, false, index);
        ObjectRecord& record = doc_.objects.emplace_back();
        record.kind = kind;
        record.recordType = type;
        record.id = id;
        record.offset = at;
        return index;
    }

    // Looks the id up at once instead of queueing it, so a library record must precede its first
    // use, unlike the target of a member reference.
    void RequireLibrary(std::int32_t id, std::size_t at, std::string_view what) {
        const IdEntry* entry = ids_.Find(id);
        if (entry == nullptr || entry->kind != IdEntry::Kind::Library) {
            Fail(at,
                 std::string{what} + " names library id " + std::to_string(id) + ", which is not defined before it");
        }
    }

    void ReadLibrary(std::size_t at) {
        CountObject(at);
        const std::int32_t id = in_.ReadInt32("a library id");
        if (id <= 0) {
            Fail(at, "the library id " + std::to_string(id) + " is not positive");
        }
        std::string name = in_.ReadString("a library name");
        // The size before push_back is the index that the new library gets.
        ids_.Register(id, at, true, static_cast<std::uint32_t>(doc_.libraries.size()));
        doc_.libraries.push_back(Library{id, std::move(name), at});
    }

    // Reads what follows a binary type code: a primitive code, a class name, or a class name with
    // its library. String, Object, ObjectArray and StringArray have nothing more in the stream, so
    // they take the default branch and consume no bytes.
    MemberType ReadAdditionalInfo(BinaryType binaryType) {
        MemberType type{};
        type.binaryType = binaryType;
        switch (binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                type.primitive = in_.ReadPrimitiveType("a member type");
                break;
            case BinaryType::SystemClass:
                type.className = in_.ReadString("a system class name");
                break;
            case BinaryType::Class: {
                type.className = in_.ReadString("a class name");
                const std::size_t at = in_.Offset();
                type.libraryId = in_.ReadInt32("a class's library id");
                RequireLibrary(type.libraryId, at, "class " + Quote(type.className));
                break;
            }
            default:
                break;
        }
        return type;
    }

    BinaryType ReadBinaryType() {
        const std::size_t at = in_.Offset();
        const std::uint8_t code = in_.ReadByte("a binary type");
        // Checked before the cast, so the switches on BinaryType meet declared values only.
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(at, "bad binary type code " + std::to_string(code));
        }
        return static_cast<BinaryType>(code);
    }

    // Reads a class record (at the top level or inline in another record) and returns its object index.
    std::uint32_t ReadClass(RecordType type, std::size_t at, int depth) {
        const std::size_t idAt = in_.Offset();
        // A class record may have a negative id, unlike strings and arrays; Register refuses only
        // zero and duplicates. Such an object cannot be the target of a member reference, which
        // must be positive.
        const std::int32_t id = in_.ReadInt32("an object id");
        std::uint32_t infoIndex = 0;
        // This record has no shape of its own. It names an earlier class record by object id and
        // shares that record's ClassInfo.
        if (type == RecordType::ClassWithId) {
            const std::size_t metaAt = in_.Offset();
            const std::int32_t metadataId = in_.ReadInt32("a metadata id");
            const auto it = classInfoById_.find(metadataId);
            if (it == classInfoById_.end()) {
                Fail(metaAt,
                     "the metadata id " + std::to_string(metadataId) + " names no class record defined before it");
            }
            infoIndex = it->second;
        } else {
            infoIndex = ReadClassInfo(type == RecordType::SystemClassWithMembersAndTypes);
        }
        // The object is made before its members are read, because they need its index as the owner
        // of pending references. Nested objects therefore get higher indexes than the one that
        // holds them.
        const std::uint32_t index = NewObject(ObjectRecord::Kind::Class, type, id, idAt);
        doc_.objects[index].offset = at;
        doc_.objects[index].classInfo = infoIndex;
        // Only a record that spells out its shape can be named as metadata. It is entered before
        // the members are read, so a nested record can already reuse the shape of the one around
        // it.
        if (type != RecordType::ClassWithId) {
            classInfoById_[id] = infoIndex;
        }
        // The deque of classes keeps this reference valid while nested records add classes.
        const ClassInfo& info = doc_.classes[infoIndex];
        const std::size_t count = info.memberTypes.size();
        // Each member takes at least one byte, so this bounds the reservation below. A ClassWithId
        // needs it most, since a few bytes can call up a shape with many members.
        if (count > in_.Remaining()) {
            Fail(in_.Offset(), "class " + Quote(info.name) + " has " + std::to_string(count) + " members but only " +
                                   std::to_string(in_.Remaining()) + " bytes are left");
        }
        // Collected in a local vector, since ReadSlot may add objects and move the record that
        // will own the values.
        std::vector<Value> values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            values.push_back(ReadSlot(info.memberTypes[i], index, static_cast<std::uint32_t>(i), false, depth, 1));
        }
        doc_.objects[index].members = std::move(values);
        return index;
    }

    // Reads the shape in stream order: name, member count, all names, all binary type codes, all
    // additional type data and, for a class outside the system library, the library id. Returns
    // its index in doc_.classes.
    std::uint32_t ReadClassInfo(bool system) {
        ClassInfo info{};
        info.system = system;
        info.name = in_.ReadString("a class name");
        const std::size_t countAt = in_.Offset();
        const std::int32_t count = in_.ReadInt32("a member count");
        // Each name takes at least its length byte, so a count above the bytes left cannot be true
        // and must not reach reserve.
        if (count < 0 || static_cast<std::size_t>(count) > in_.Remaining()) {
            Fail(countAt,
                 "the member count " + std::to_string(count) + " of class " + Quote(info.name) + " is past the end");
        }
        const auto n = static_cast<std::size_t>(count);
        // The reservation is also what keeps `seen` valid: its views point into these strings, and
        // a regrowth would move short strings along with their characters.
        info.memberNames.reserve(n);
        std::unordered_set<std::string_view> seen;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t nameAt = in_.Offset();
            info.memberNames.push_back(in_.ReadString("a member name"));
            // A single name cannot repeat, so the set stays unused for classes with one member.
            if (n > 1 && !seen.insert(info.memberNames.back()).second) {
                Fail(nameAt,
                     "duplicate member name " + Quote(info.memberNames.back()) + " in class " + Quote(info.name));
            }
        }
        std::vector<BinaryType> binaryTypes;
        binaryTypes.reserve(n);
        // The codes stand together ahead of the additional data, so they are all read before any
        // of them can be completed.
        for (std::size_t i = 0; i < n; ++i) {
            binaryTypes.push_back(ReadBinaryType());
        }
        info.memberTypes.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            info.memberTypes.push_back(ReadAdditionalInfo(binaryTypes[i]));
        }
        // A system class has no library field in the stream, so reading one here would swallow the
        // start of its first member value; its libraryId stays 0.
        if (!system) {
            const std::size_t at = in_.Offset();
            info.libraryId = in_.ReadInt32("a library id");
            RequireLibrary(info.libraryId, at, "class " + Quote(info.name));
        }
        doc_.classes.push_back(std::move(info));
        return static_cast<std::uint32_t>(doc_.classes.size() - 1);
    }

    // Used for strings at the top level and inline. The id and text are read first, so the object
    // is added only once its content is complete.
    std::uint32_t ReadStringObject(std::size_t at) {
        const std::size_t idAt = in_.Offset();
        const std::int32_t id = in_.ReadInt32("a string id");
        if (id <= 0) {
            Fail(idAt, "the string id " + std::to_string(id) + " is not positive");
        }
        std::string text = in_.ReadString("a string");
        const std::uint32_t index = NewObject(ObjectRecord::Kind::String, RecordType::BinaryObjectString, id, idAt);
        doc_.objects[index].offset = at;
        doc_.objects[index].text = std::move(text);
        return index;
    }

    // One member value or array slot of the declared type. `slotsLeft` bounds a null run.
    Value ReadSlot(const MemberType& type, std::uint32_t owner, std::uint32_t slot, bool element, int depth,
                   std::int64_t slotsLeft) {
        Value value{};
        // A declared primitive is stored bare, without a record code, so it must be handled before
        // the code byte is read.
        if (type.binaryType == BinaryType::Primitive) {
            value.kind = Value::Kind::Primitive;
            value.primitive = in_.ReadPrimitive(type.primitive, "a primitive value");
            return value;
        }
        // Loops only for library records, which may stand ahead of a value: each is stored, and
        // the next record is tried for the same slot.
        for (;;) {
            const std::size_t at = in_.Offset();
            const std::uint8_t code = in_.ReadByte("a value record");
            switch (static_cast<RecordType>(code)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary(at);
                    continue;
                case RecordType::ObjectNull:
                    return value;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!element) {
                        Fail(at, "a run of nulls outside an array");
                    }
                    const std::int32_t count = static_cast<RecordType>(code) == RecordType::ObjectNullMultiple256
                                                   ? in_.ReadByte("a null count")
                                                   : in_.ReadInt32("a null count");
                    // A run of zero would add an entry without filling a slot, and ReadArray's
                    // loop counts on progress with each entry.
                    if (count <= 0) {
                        Fail(at, "a run of " + std::to_string(count) + " nulls");
                    }
                    // With 7 of 10 slots filled, slotsLeft is 3: a run of 3 completes the array
                    // and a run of 4 is refused.
                    if (count > slotsLeft) {
                        Fail(at, "a run of " + std::to_string(count) + " nulls is longer than the " +
                                     std::to_string(slotsLeft) + " slots left in the array");
                    }
                    value.kind = Value::Kind::NullRun;
                    value.nullCount = static_cast<std::uint32_t>(count);
                    return value;
                }
                case RecordType::MemberReference: {
                    const std::int32_t id = in_.ReadInt32("a referenced id");
                    if (id <= 0) {
                        Fail(at, "a reference to id " + std::to_string(id) + ", which is not positive");
                    }
                    // value.object stays 0 until Resolve sets it, so until then the index must not
                    // be followed.
                    pending_.push_back(PendingReference{owner, slot, element, id, at});
                    value.kind = Value::Kind::Object;
                    value.viaReference = true;
                    return value;
                }
                case RecordType::BinaryObjectString:
                    value.kind = Value::Kind::Object;
                    value.object = ReadStringObject(at);
                    return value;
                case RecordType::MemberPrimitiveTyped: {
                    // Only a slot declared as Object needs its primitive type spelled out; one
                    // declared as Primitive was read above without a record.
                    if (type.binaryType != BinaryType::Object) {
                        Fail(at, "a typed primitive where the declared type is not Object");
                    }
                    const PrimitiveType primitive = in_.ReadPrimitiveType("a typed primitive");
                    value.kind = Value::Kind::Primitive;
                    value.primitive = in_.ReadPrimitive(primitive, "a typed primitive");
                    return value;
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                    // Bounds the recursion between ReadSlot and ReadClass. A top-level class has
                    // depth 0, so with a limit of 32 the 32nd nested level is read and the 33rd
                    // refused.
                    if (depth + 1 > limits_.maxDepth) {
                        Fail(at, "records nest deeper than " + std::to_string(limits_.maxDepth) + " levels");
                    }
                    value.kind = Value::Kind::Object;
                    value.object = ReadClass(static_cast<RecordType>(code), at, depth + 1);
                    return value;
                // Array records end here too: a slot can hold an array only through a reference to
                // a top-level record.
                default:
                    RejectRecord(code, at, element ? "as an array item" : "as a member value");
            }
        }
    }

    void ReadArray(RecordType type, std::size_t at) {
        const std::size_t idAt = in_.Offset();
        const std::int32_t id = in_.ReadInt32("an array id");
        if (id <= 0) {
            Fail(idAt, "the array id " + std::to_string(id) + " is not positive");
        }
        ArrayKind kind = ArrayKind::Single;
        std::vector<std::int32_t> lengths;
        std::vector<std::int32_t> lowerBounds;
        MemberType elementType{};
        // A BinaryArray states its kind, rank, bounds and element type. The three short forms are
        // one-dimensional with no lower bound, and their record type implies the element type,
        // apart from the primitive code.
        if (type == RecordType::BinaryArray) {
            const std::size_t kindAt = in_.Offset();
            const std::uint8_t kindCode = in_.ReadByte("an array kind");
            if (kindCode > static_cast<std::uint8_t>(ArrayKind::RectangularOffset)) {
                Fail(kindAt, "bad array kind " + std::to_string(kindCode));
            }
            kind = static_cast<ArrayKind>(kindCode);
            const std::size_t rankAt = in_.Offset();
            const std::int32_t rank = in_.ReadInt32("an array rank");
            const bool singleRank = kind == ArrayKind::Single || kind == ArrayKind::Jagged ||
                                    kind == ArrayKind::SingleOffset || kind == ArrayKind::JaggedOffset;
            // Jagged kinds have rank 1 as well, since their inner arrays are objects of their own.
            if (rank < 1 || rank > kMaxRank || (singleRank && rank != 1)) {
                Fail(rankAt, "bad array rank " + std::to_string(rank));
            }
            for (std::int32_t i = 0; i < rank; ++i) {
                lengths.push_back(ReadLength());
            }
            if (kind == ArrayKind::SingleOffset || kind == ArrayKind::JaggedOffset ||
                kind == ArrayKind::RectangularOffset) {
                for (std::int32_t i = 0; i < rank; ++i) {
                    const std::size_t boundAt = in_.Offset();
                    const std::int32_t bound = in_.ReadInt32("an array lower bound");
                    // Computes the last index in 64 bits: a bound of 2147483647 is accepted with
                    // length 1 and refused with length 2.
                    if (static_cast<std::int64_t>(bound) + lengths[static_cast<std::size_t>(i)] - 1 > INT32_MAX) {
                        Fail(boundAt, "the lower bound " + std::to_string(bound) + " plus the length overflows");
                    }
                    lowerBounds.push_back(bound);
                }
            }
            elementType = ReadAdditionalInfo(ReadBinaryType());
        } else {
            lengths.push_back(ReadLength());
            if (type == RecordType::ArraySinglePrimitive) {
                elementType.binaryType = BinaryType::Primitive;
                elementType.primitive = in_.ReadPrimitiveType("an array's element type");
            } else {
                elementType.binaryType =
                    type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        std::int64_t total = 1;
        for (const std::int32_t length : lengths) {
            total *= length;
            // Stopping at the first excess keeps the product from overflowing: at the default
            // limit of 2^20, one more factor below 2^31 still fits easily in 64 bits.
            if (total > limits_.maxArrayElements) {
                break;
            }
        }
        // Adds up over the whole stream, so many arrays that are each within the limit cannot pass
        // it together.
        elementsUsed_ += total;
        if (total > limits_.maxArrayElements || elementsUsed_ > limits_.maxArrayElements) {
            Fail(at, "the arrays hold more than " + std::to_string(limits_.maxArrayElements) + " items");
        }
        // Every slot takes at least one byte of the stream (a primitive, a value record or a null run).
        const std::size_t minBytes = elementType.binaryType == BinaryType::Primitive
                                         ? std::max<std::size_t>(1, NrbfByteReader::FixedSize(elementType.primitive))
                                         : 1;
        const auto totalSize = static_cast<std::size_t>(total);
        // Only primitive arrays are measured against the bytes left, because one short null run
        // can fill a whole array of references. Dividing avoids an overflow: ten Int32 items with
        // 39 bytes left fail, as 39 / 4 = 9.
        if (elementType.binaryType == BinaryType::Primitive && totalSize > in_.Remaining() / minBytes) {
            Fail(at, "the array of " + std::to_string(total) + " items is past the end (" +
                         std::to_string(in_.Remaining()) + " bytes left)");
        }
        const std::uint32_t index = NewObject(ObjectRecord::Kind::Array, type, id, idAt);
        {
            // The reference is confined to this block, since reading the items may add objects and
            // leave it dangling.
            ObjectRecord& record = doc_.objects[index];
            record.offset = at;
            record.arrayKind = kind;
            record.lengths = std::move(lengths);
            record.lowerBounds = std::move(lowerBounds);
            record.elementType = elementType;
            record.elementCount = total;
        }
        if (elementType.binaryType == BinaryType::Primitive) {
            std::vector<PrimitiveValue> items;
            items.reserve(totalSize);
            for (std::size_t i = 0; i < totalSize; ++i) {
                items.push_back(in_.ReadPrimitive(elementType.primitive, "an array item"));
            }
            doc_.objects[index].primitiveElements = std::move(items);
            return;
        }
        std::vector<Value> items;
        // Each entry costs at least one byte, so the bytes left cap the reservation even when null
        // runs stand for far more slots.
        items.reserve(std::min(totalSize, in_.Remaining()));
        std::int64_t filled = 0;
        while (filled < total) {
            // The slot passed on is the entry's position in `items`, which Resolve uses later,
            // while `filled` counts array slots. Depth starts again at 0, because arrays occur
            // only at the top level.
            Value v = ReadSlot(elementType, index, static_cast<std::uint32_t>(items.size()), true, 0, total - filled);
            // A run of 200 nulls adds one entry but fills 200 slots; ReadSlot has made sure it
            // does not go past `total`.
            filled += v.kind == Value::Kind::NullRun ? static_cast<std::int64_t>(v.nullCount) : 1;
            items.push_back(std::move(v));
        }
        doc_.objects[index].elements = std::move(items);
    }

    // Zero is accepted, so an empty array is read as a record without items.
    std::int32_t ReadLength() {
        const std::size_t at = in_.Offset();
        const std::int32_t length = in_.ReadInt32("an array length");
        if (length < 0) {
            Fail(at, "negative array length " + std::to_string(length));
        }
        return length;
    }

    // Runs after MessageEnd, when all ids are known and every owner has its values in place, so
    // the stored indexes can be followed. A target may come before or after its reference, and
    // cycles need no special care because only an index is written.
    void Resolve() {
        for (const PendingReference& p : pending_) {
            const IdEntry* entry = ids_.Find(p.id);
            if (entry == nullptr) {
                Fail(p.offset, "a reference to id " + std::to_string(p.id) + ", which no record defines");
            }
            if (entry->kind == IdEntry::Kind::Library) {
                Fail(p.offset, "a reference to id " + std::to_string(p.id) + ", which is a library");
            }
            ObjectRecord& owner = doc_.objects[p.owner];
            Value& slot = p.element ? owner.elements[p.slot] : owner.members[p.slot];
            slot.object = entry->index;
        }
    }

    void FindRoot() {
        const IdEntry* entry = ids_.Find(doc_.rootId);
        // The root may be a class, a string or an array, but not a library, which shares the id
        // space.
        if (entry == nullptr || entry->kind != IdEntry::Kind::Object) {
            // MessageEnd is one byte long, so endOffset - 1 points at that record.
            Fail(doc_.endOffset - 1, "the root id " + std::to_string(doc_.rootId) + " names no object");
        }
        doc_.root = entry->index;
    }

    NrbfByteReader in_;
    ReaderLimits limits_;
    NrbfDocument doc_;
    NrbfIdTable ids_;
    // From the id of a class record that carries its shape to an index in doc_.classes.
    std::unordered_map<std::int32_t, std::uint32_t> classInfoById_;
    std::vector<PendingReference> pending_;
    // Array slots declared so far in the stream, with those covered by null runs counted in full.
    std::int64_t elementsUsed_{0};
};

}  // namespace

// Offsets in errors and in the document count from the beginning of `data`, not from `start`.
// `error` may be null and is written only on failure. Exceptions other than Failure, such as a
// failed allocation, pass through to the caller.
Result<NrbfDocument> NrbfReader::Read(std::span<const std::uint8_t> data, const ReaderLimits& limits, NrbfError* error,
                                      std::size_t start) {
    try {
        // Must come before the Parser is made: with a cursor past the end, Remaining would wrap to
        // a huge number and the bounds checks would pass. A start equal to the size is let through
        // and fails on the first header byte.
        if (start > data.size()) {
            Fail(data.size(), "the stream starts past the end of the data");
        }
        Parser parser{data, start, limits};
        return parser.Run();
    } catch (const Failure& failure) {
        if (error != nullptr) {
            *error = failure.error;
        }
        return Error{failure.error.Message()};
    }
}

}  // namespace runtime::nrbf

/*
 * Checks that the reader turns real and hand-built byte streams into a document of objects, and
 * that malformed ones come back as an error with an offset and a reason. Two helpers wrap the read
 * call: one expects success and hands back the document, the other expects failure and hands back
 * the error. Tests then walk from the root object through named members to other objects, using
 * each reference as an index into the document's object list. Fixture files supply the real
 * streams, while a byte builder supplies the small and the broken ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/nrbf/NrbfReader.h"
#include "tests/runtime/nrbf/NrbfTestBytes.h"

namespace runtime::nrbf {
namespace {

using nrbftest::Bytes;
using nrbftest::FixturePath;
using nrbftest::ReadFile;

// The check is non-fatal because a fatal gtest assertion cannot be used in a function that returns
// a value. After a failed read the caller goes on with an empty document, and the message already
// recorded explains what follows.
NrbfDocument MustRead(const std::vector<std::uint8_t>& bytes, std::size_t start = 0) {
    NrbfError error{};
    // The start position only selects where reading begins. The end offset in the result still
    // counts from the front of the buffer, which lets the concatenation test feed it straight back
    // in as the next start.
    auto doc = NrbfReader::Read(bytes, ReaderLimits{}, &error, start);
    EXPECT_TRUE(doc.has_value()) << error.Message();
    return doc ? std::move(*doc) : NrbfDocument{};
}

NrbfError MustFail(const std::vector<std::uint8_t>& bytes, const ReaderLimits& limits = {}) {
    NrbfError error{};
    auto doc = NrbfReader::Read(bytes, limits, &error);
    EXPECT_FALSE(doc.has_value());
    if (!doc) {
        // A failure is reported twice, as the result's error text and through the out parameter,
        // and both must say the same. The text is only asked for when there is no value.
        EXPECT_EQ(doc.error(), error.Message());
    }
    return error;
}

// Every real stream reads, and the reader stops exactly at its MessageEnd, whatever stale bytes follow.
TEST(NrbfReaderTest, ReadsEveryFixtureUpToItsEnd) {
    static const struct {
        const char* file;
        // Number of bytes left in the file after the stream's end record.
        std::size_t trailing;
    } cases[] = {
        {"tvarney_game_data.dat", 0},
        {"tvarney_string_array.dat", 0},
        {"tvarney_empty_string.dat", 1},
        {"tvarney_primitives.dat", 2669},
        {"tvarney_primitive_arrays.dat", 375},
        {"tvarney_binary_arrays.dat", 58},
        {"sharepoint_string_short.bin", 0},
        {"sharepoint_string_long.bin", 0},
        {"devexpress_string_no_machine.bin", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadFile(FixturePath(c.file));
        // A missing fixture reads as an empty vector, so this stops with a clear failure before
        // the reader is blamed for it.
        ASSERT_FALSE(bytes.empty());
        const NrbfDocument doc = MustRead(bytes);
        // The subtraction is unsigned: an end offset beyond the file would wrap to a huge number
        // and fail the comparison too.
        EXPECT_EQ(bytes.size() - doc.endOffset, c.trailing);
    }
}

TEST(NrbfReaderTest, ReadsConcatenatedStreamsOneAfterAnother) {
    const auto bytes = ReadFile(FixturePath("cryptlink_concatenated_streams.bin"));
    std::vector<std::string> roots;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const NrbfDocument doc = MustRead(bytes, at);
        // The loop only ends when the position reaches the file size, so a read that does not
        // advance must stop the test here instead of repeating forever.
        ASSERT_GT(doc.endOffset, at);
        const ObjectRecord& root = doc.Root();
        // A string root has no class to name it, so its text stands in. That is where the final
        // "TEST" comes from, while the other seven entries are class names.
        roots.push_back(root.kind == ObjectRecord::Kind::String ? root.text : doc.ClassOf(root).name);
        at = doc.endOffset;
    }
    const std::vector<std::string> expected{
        "RuntimePropertyInfo", "System.Int32",   "RuntimePropertyInfo", "System.DateTime",
        "RuntimePropertyInfo", "System.Decimal", "RuntimePropertyInfo", "TEST"};
    EXPECT_EQ(roots, expected);
}

TEST(NrbfReaderTest, StringArrayKeepsNullRunsAndSharedStrings) {
    const NrbfDocument doc = MustRead(ReadFile(FixturePath("tvarney_string_array.dat")));
    const ObjectRecord& array = doc.Root();
    ASSERT_EQ(array.kind, ObjectRecord::Kind::Array);
    EXPECT_EQ(array.elementCount, 9);
    // Expand the slots: "Hello World", "This is a test string", null, "", null, null, null, "Hello World", "".
    std::vector<std::string> slots;
    std::vector<std::uint32_t> objects;
    for (const Value& v : array.elements) {
        if (v.kind == Value::Kind::Object) {
            slots.push_back(doc.objects[v.object].text);
            objects.push_back(v.object);
        } else {
            // A run of nulls is one stored value that covers several slots, while any other
            // non-object value covers one. Here five objects, one single null and a run of three
            // make 5 + 1 + 3 = 9 slots.
            for (std::uint32_t i = 0; i < (v.kind == Value::Kind::NullRun ? v.nullCount : 1u); ++i) {
                slots.push_back("<null>");
            }
        }
    }
    const std::vector<std::string> expected{"Hello World", "This is a test string", "<null>", "", "<null>", "<null>",
                                            "<null>",      "Hello World",           ""};
    EXPECT_EQ(slots, expected);
    // Nulls add nothing to this list, so its positions are those of the string slots alone: slots
    // 0, 1, 3, 7 and 8 become 0 to 4.
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[0], objects[3]);  // the repeated literal is one object
    EXPECT_EQ(objects[2], objects[4]);
}

TEST(NrbfReaderTest, GameDataListHoldsCapacityVersionAndClassWithIdItems) {
    const NrbfDocument doc = MustRead(ReadFile(FixturePath("tvarney_game_data.dat")));
    const ObjectRecord& root = doc.Root();
    EXPECT_EQ(doc.ClassOf(root).name, "TestData.GameData");
    const Value* entities = doc.Member(root, "entities");
    ASSERT_NE(entities, nullptr);
    // The value holds an index into the object list and not the id from the stream. The ids 31 and
    // 86 checked below are read from the objects found this way.
    const ObjectRecord& list = doc.objects[entities->object];
    EXPECT_EQ(doc.Member(list, "_size")->primitive.AsInt32(), 2);
    EXPECT_EQ(doc.Member(list, "_version")->primitive.AsInt32(), 2);
    const ObjectRecord& items = doc.objects[doc.Member(list, "_items")->object];
    // The backing array has the list's capacity of 4, not its size of 2. The unused tail is the
    // null run, so three stored values account for 2 + 2 slots.
    ASSERT_EQ(items.lengths, std::vector<std::int32_t>{4});
    ASSERT_EQ(items.elements.size(), 3u);  // two references and one run of two nulls
    EXPECT_EQ(items.elements[2].kind, Value::Kind::NullRun);
    const ObjectRecord& first = doc.objects[items.elements[0].object];
    const ObjectRecord& second = doc.objects[items.elements[1].object];
    EXPECT_EQ(first.id, 31);
    EXPECT_EQ(second.id, 86);
    // This record type carries no member names of its own and points at an earlier class record.
    // The class name must therefore resolve through that record.
    EXPECT_EQ(second.recordType, RecordType::ClassWithId);
    EXPECT_EQ(doc.ClassOf(second).name, "TestData.Entity");
    // Equal indexes show that both entities share one string object, which is stronger than having
    // equal text.
    EXPECT_EQ(doc.Member(first, "entityName")->object, doc.Member(second, "entityName")->object);
    // The map's Tile[10,10] is a rectangular array of 100 inline struct records with negative ids.
    const ObjectRecord& map = doc.objects[doc.Member(root, "map")->object];
    const ObjectRecord& tiles = doc.objects[doc.Member(map, "tiles")->object];
    EXPECT_EQ(tiles.arrayKind, ArrayKind::Rectangular);
    EXPECT_EQ(tiles.elementCount, 100);
    EXPECT_LT(doc.objects[tiles.elements[5].object].id, 0);
}

TEST(NrbfReaderTest, PrimitivesKeepTheirValues) {
    const NrbfDocument doc = MustRead(ReadFile(FixturePath("tvarney_primitives.dat")));
    const ObjectRecord& root = doc.Root();
    // The decimal is compared as text because its 28 digits are more than a double can hold.
    EXPECT_EQ(doc.Member(root, "decimal_v")->primitive.text, "4310865659943.575646355933126");
    EXPECT_EQ(doc.Member(root, "bool_v")->primitive.type, PrimitiveType::Boolean);
    const NrbfDocument arrays = MustRead(ReadFile(FixturePath("tvarney_binary_arrays.dat")));
    const ObjectRecord& rect = arrays.objects[arrays.Member(arrays.Root(), "rect")->object];
    EXPECT_EQ(rect.lengths, (std::vector<std::int32_t>{5, 5}));
    ASSERT_EQ(rect.primitiveElements.size(), 25u);
    // The elements of both dimensions lie in one flat list, row after row. In a 5 x 5 array index
    // 1 is row 0, column 1, and index 5 is row 1, column 0.
    EXPECT_EQ(rect.primitiveElements[1].AsInt32(), 1);
    EXPECT_EQ(rect.primitiveElements[5].AsInt32(), 10);
    const ObjectRecord& offset = arrays.objects[arrays.Member(arrays.Root(), "singleOffset")->object];
    EXPECT_EQ(offset.arrayKind, ArrayKind::SingleOffset);
    EXPECT_EQ(offset.lowerBounds, std::vector<std::int32_t>{1});
}

// A small valid stream: a class whose one String member refers forward to a string.
Bytes ClassWithStringMember(std::uint8_t memberBinaryType = 1) {
    Bytes b;
    // The header takes bytes 0 to 16, the library record 17 to 25, and the class record starts at
    // 26. The bytes stop just before the member's value, so whatever a caller appends begins at
    // offset 44.
    b.Header().U8(12).I32(2).Str("Lib");
    b.U8(5).I32(1).Str("C").I32(1).Str("s").U8(memberBinaryType).I32(2);
    return b;
}

TEST(NrbfReaderTest, ResolvesForwardReferencesAndCycles) {
    Bytes b;
    b.Header().U8(12).I32(2).Str("Lib");
    // Node { next: Node } pointing at itself through a reference.
    b.U8(5).I32(1).Str("Node").I32(1).Str("next").U8(4).Str("Node").I32(2).I32(2).Ref(1).End();
    const NrbfDocument doc = MustRead(b.data);
    // The root is found by the same index that the member holds, so the node really points at
    // itself and not at a copy.
    EXPECT_EQ(doc.Root().members[0].object, doc.root);
}

// Each malformed stream is an error with the offset of the fault, never a crash or a large allocation.
TEST(NrbfReaderTest, RejectsMalformedStreamsWithOffset) {
    Bytes truncated;
    // The length byte at offset 22 still says 3 after the last letter is dropped, and the error
    // points at that length.
    truncated.Header().String(1, "abc");
    truncated.data.pop_back();

    Bytes wrongHeader;
    wrongHeader.U8(6).I32(1).Str("x").End();

    Bytes badVersion;
    badVersion.U8(0).I32(1).I32(-1).I32(2).I32(0).End();

    Bytes lengthPastEnd;
    // These five bytes decode to 0x7FFFFFFF, the largest positive 32-bit length, with only two
    // bytes behind them.
    lengthPastEnd.Header().U8(6).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).Raw({'a', 'b'});

    Bytes overlongLength;
    // 0x81 0x00 spells the length 1 in two bytes where one would do.
    overlongLength.Header().U8(6).I32(1).Raw({0x81, 0x00, 'a'}).End();

    Bytes badUtf8;
    // 0xC3 opens a two-byte character, but 0x28 cannot continue one. The length is fine, so the
    // error lies at the text, offset 23.
    badUtf8.Header().U8(6).I32(1).Raw({2, 0xC3, 0x28}).End();

    Bytes hugeArray;
    // The null run fills the declared length exactly, so the bytes are consistent and short. Only
    // the item limit can turn this stream away.
    hugeArray.Header().U8(17).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End();

    Bytes hugePrimitiveArray;
    // A thousand 32-bit integers need 4000 bytes, but one integer and the end record are all that
    // follow.
    hugePrimitiveArray.Header().U8(15).I32(1).I32(1000).U8(8).I32(0).End();

    Bytes negativeLength;
    negativeLength.Header().U8(16).I32(1).I32(-1).End();

    Bytes longNullRun;
    longNullRun.Header().U8(17).I32(1).I32(3).U8(13).U8(4).End();

    Bytes unknownRecord;
    unknownRecord.Header().U8(19);

    Bytes untypedClass;
    untypedClass.Header().U8(3).I32(1).Str("C").I32(0).I32(2);

    Bytes unknownId = ClassWithStringMember();
    unknownId.Ref(7).End();

    Bytes duplicateId;
    // The second string record starts at offset 24, and the error points at its id field one byte
    // later.
    duplicateId.Header().String(1, "a").String(1, "b").End();

    Bytes libraryAsObject = ClassWithStringMember();
    libraryAsObject.Ref(2).End();

    Bytes typeConfusion = ClassWithStringMember();  // a String member pointing at a class record
    typeConfusion.Ref(1).End();

    Bytes undefinedLibrary;
    undefinedLibrary.Header().U8(5).I32(1).Str("C").I32(0).I32(9).End();

    Bytes undefinedMetadata;
    undefinedMetadata.Header().U8(1).I32(1).I32(5).End();

    Bytes duplicateMember;
    duplicateMember.Header().U8(4).I32(1).Str("C").I32(2).Str("a").Str("a").U8(0).U8(0).U8(8).U8(8);

    Bytes badBoolean;
    badBoolean.Header().U8(4).I32(1).Str("C").I32(1).Str("b").U8(0).U8(1).U8(2).End();

    Bytes nullOutsideArray = ClassWithStringMember();
    nullOutsideArray.U8(13).U8(2).End();

    Bytes memberCountPastEnd;
    memberCountPastEnd.Header().U8(4).I32(1).Str("C").I32(1000000).End();

    Bytes badRank;
    badRank.Header().U8(7).I32(1).U8(2).I32(33);

    Bytes missingRoot;
    // Whether the root exists can only be judged once all records are read, so the error sits at
    // the end record, offset 24.
    missingRoot.Header(5).String(1, "x").End();

    static const struct {
        const char* name;
        const Bytes* bytes;
        // Offsets count from the start of the stream, and the first record after the header is at
        // 17. Some faults point at a field and others at the start of a record: the type confusion
        // gives 26, the class record, although the reference itself is at 44.
        std::size_t offset;
        const char* reason;
    } cases[] = {
        {"truncated stream", &truncated, 22, "the length of a string (3) is past the end"},
        {"wrong header", &wrongHeader, 0, "not an MS-NRBF stream"},
        {"unsupported version", &badVersion, 9, "unsupported format version 2.0"},
        {"string length past the end", &lengthPastEnd, 22, "is past the end"},
        {"non-minimal length", &overlongLength, 22, "not minimally encoded"},
        {"invalid UTF-8", &badUtf8, 23, "not valid UTF-8"},
        {"huge array length", &hugeArray, 17, "more than 1048576 items"},
        {"primitive array past the end", &hugePrimitiveArray, 17, "is past the end"},
        {"negative array length", &negativeLength, 22, "negative array length"},
        {"null run past the array", &longNullRun, 26, "longer than the 3 slots"},
        {"unknown record", &unknownRecord, 17, "unknown record type 19"},
        {"untyped class record", &untypedClass, 17, "not supported"},
        {"reference to an unknown id", &unknownId, 44, "id 7, which no record defines"},
        {"duplicate id", &duplicateId, 25, "duplicate id 1"},
        {"reference to a library", &libraryAsObject, 44, "which is a library"},
        {"type confusion", &typeConfusion, 26, "does not fit its declared type"},
        {"library not defined before", &undefinedLibrary, 28, "library id 9"},
        {"metadata not defined before", &undefinedMetadata, 22, "metadata id 5"},
        {"duplicate member name", &duplicateMember, 30, "duplicate member name"},
        {"bad boolean", &badBoolean, 32, "not 0 or 1"},
        {"null run outside an array", &nullOutsideArray, 44, "outside an array"},
        {"member count past the end", &memberCountPastEnd, 24, "is past the end"},
        {"bad rank", &badRank, 23, "bad array rank 33"},
        {"root id names no object", &missingRoot, 24, "root id 5 names no object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NrbfError error = MustFail(c.bytes->data);
        EXPECT_EQ(error.offset, c.offset);
        // Only a fragment of the reason is matched, which leaves its remaining wording free to
        // change.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST(NrbfReaderTest, NestingPastTheLimitIsAnError) {
    // Inline struct records nested in one another, one level deeper than allowed.
    const int levels = 40;
    Bytes b;
    b.Header().U8(12).I32(2).Str("Lib");
    b.U8(5).I32(1).Str("S").I32(1).Str("inner").U8(2).I32(2);
    for (int i = 0; i < levels; ++i) {
        // Each record is the value of the previous one's member and reuses the class of id 1. The
        // ids run from -2 to -41, since a repeated id would be rejected before the depth matters.
        b.U8(1).I32(-(i + 2)).I32(1);
    }
    b.Null().End();
    ReaderLimits limits{};
    // The outer class and its 40 inline records make 41 levels, so a limit of 41 reads and one of
    // 39 fails.
    limits.maxDepth = levels + 1;
    EXPECT_TRUE(NrbfReader::Read(b.data, limits).has_value());
    limits.maxDepth = levels - 1;
    const NrbfError error = MustFail(b.data, limits);
    EXPECT_NE(error.reason.find("nest deeper than"), std::string::npos);
}

TEST(NrbfReaderTest, ObjectLimitIsEnforced) {
    Bytes b;
    b.Header().U8(16).I32(1).I32(3).String(2, "a").String(3, "b").String(4, "c").End();
    ReaderLimits limits{};
    // The array counts as an object along with its three strings, so the stream holds four, one
    // above the limit.
    limits.maxObjects = 3;
    EXPECT_NE(MustFail(b.data, limits).reason.find("more than 3 objects"), std::string::npos);
}

// Every prefix of a valid stream is rejected with an offset inside the prefix.
TEST(NrbfReaderTest, EveryTruncationIsAnErrorInsideTheInput) {
    const auto bytes = ReadFile(FixturePath("tvarney_game_data.dat"));
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        NrbfError error{};
        ASSERT_FALSE(NrbfReader::Read(prefix, ReaderLimits{}, &error).has_value()) << n;
        // An offset equal to the prefix length is allowed, as it marks the point where the bytes
        // ran out. With the empty prefix, 0 is the only value possible.
        ASSERT_LE(error.offset, n);
    }
}

}  // namespace
}  // namespace runtime::nrbf

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/nrbf/DeviceListCodec.h"
#include "tests/runtime/nrbf/NrbfTestBytes.h"

namespace runtime::nrbf {
namespace {

using nrbftest::Bytes;

const std::string kFullLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kList =
    "System.Collections.Generic.List`1[[KelvaraProperty, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";

// The records up to the list's array, as the class library's formatter lays them out: header, the one
// library, the root class record with its two members, the list with _items, _size and _version.
void RootAndList(Bytes& b, const std::string& library, std::int32_t size, std::int32_t version, std::int32_t recentId,
                 std::int32_t arrayId) {
    b.Header();
    b.U8(12).I32(2).Str(library);                          // BinaryLibrary id 2
    b.U8(5).I32(1).Str("ConnectedKelvaraDevices").I32(2);  // ClassWithMembersAndTypes id 1
    b.Str("savedDevices").Str("recentlyConnectedDevice");
    b.U8(3).U8(4).Str(kList).Str("KelvaraProperty").I32(2).I32(2);  // SystemClass, Class; library 2
    b.Ref(3);                                                       // savedDevices -> 3
    if (recentId != 0) {
        b.Ref(recentId);
    } else {
        b.Null();
    }
    b.U8(4).I32(3).Str(kList).I32(3).Str("_items").Str("_size").Str("_version");  // the list, id 3
    b.U8(4).U8(0).U8(0).Str("KelvaraProperty[]").I32(2).U8(8).U8(8);
    b.Ref(arrayId).I32(size).I32(version);
}

void ArrayHeader(Bytes& b, std::int32_t id, std::int32_t capacity) {
    b.U8(7).I32(id).U8(0).I32(1).I32(capacity).U8(4).Str("KelvaraProperty").I32(2);
}

void DeviceClassRecord(Bytes& b, std::int32_t id) {
    b.U8(5).I32(id).Str("KelvaraProperty").I32(7);
    b.Str("address").Str("kvType").Str("id").Str("shortenedId").Str("remembered").Str("dateSaved").Str("timeSaved");
    b.Raw({1, 1, 1, 1, 0, 1, 1}).U8(1).I32(2);  // four strings, a primitive (Boolean), two strings; library 2
}

// One saved device {"A1", "K", "7", null, true, "d", ""}, no recently connected device: 694 bytes as the
// desktop formatter writes them.
Bytes DesktopExample() {
    Bytes b;
    RootAndList(b, kFullLibrary, 1, 1, 0, 4);
    ArrayHeader(b, 4, 4);
    b.Ref(5).U8(13).U8(3);  // one item, then three nulls as one counted run
    DeviceClassRecord(b, 5);
    b.String(6, "A1").String(7, "K").String(8, "7").Null().U8(1).String(9, "d").String(10, "");
    b.End();
    return b;
}

DeviceRecord Device(std::string address, bool remembered = true) {
    DeviceRecord r{};
    r.address = std::move(address);
    r.kvType = "";
    r.id = "MCU-" + *r.address;
    r.shortenedId = "S" + *r.address;
    r.remembered = remembered;
    r.dateSaved = "03 | 14 | 2026";
    r.timeSaved = "09 : 26 : 53";
    return r;
}

// The list as the application sees it: the items and the recent device by value, and whether the recent
// device is one of the items (the same object), whatever the record indexes are.
struct Expanded {
    bool hasSavedDevices{};
    std::vector<DeviceRecord> saved;
    std::optional<DeviceRecord> recent;
    std::vector<bool> recentIsItem;
    std::int32_t capacity{};
    std::int32_t version{};
    bool operator==(const Expanded&) const = default;
};

Expanded Expand(const DeviceListDocument& doc) {
    Expanded e{doc.hasSavedDevices, {}, std::nullopt, {}, doc.capacity, doc.version};
    for (const std::uint32_t i : doc.savedDevices) {
        e.saved.push_back(doc.records[i]);
        e.recentIsItem.push_back(doc.recentlyConnectedDevice == i);
    }
    if (doc.recentlyConnectedDevice) {
        e.recent = doc.records[*doc.recentlyConnectedDevice];
    }
    return e;
}

TEST(DeviceListCodecTest, DecodesTheDesktopLayoutAndWritesThePhoneLayout) {
    const Bytes desktop = DesktopExample();
    ASSERT_EQ(desktop.data.size(), 694u);
    NrbfError error{};
    auto doc = DeviceListCodec::Decode(desktop.data, &error);
    ASSERT_TRUE(doc.has_value()) << error.Message();
    ASSERT_EQ(doc->records.size(), 1u);
    const DeviceRecord& r = doc->records[0];
    EXPECT_EQ(r.address, "A1");
    EXPECT_EQ(r.kvType, "K");
    EXPECT_EQ(r.id, "7");
    EXPECT_EQ(r.shortenedId, std::nullopt);
    EXPECT_TRUE(r.remembered);
    EXPECT_EQ(r.dateSaved, "d");
    EXPECT_EQ(r.timeSaved, "");
    EXPECT_EQ(doc->savedDevices, std::vector<std::uint32_t>{0});
    EXPECT_EQ(doc->capacity, 4);
    EXPECT_EQ(doc->version, 1);
    EXPECT_FALSE(doc->recentlyConnectedDevice.has_value());

    // The phone's formatter differs here only in the library name: "Assembly-CSharp" alone.
    Bytes phone;
    RootAndList(phone, "Assembly-CSharp", 1, 1, 0, 4);
    ArrayHeader(phone, 4, 4);
    phone.Ref(5).U8(13).U8(3);
    DeviceClassRecord(phone, 5);
    phone.String(6, "A1").String(7, "K").String(8, "7").Null().U8(1).String(9, "d").String(10, "");
    phone.End();
    EXPECT_EQ(phone.data.size(), 639u);
    EXPECT_EQ(DeviceListCodec::Encode(*doc), phone.data);
}

// The recently connected device written first (it is queued before the array), later devices as ClassWithId,
// the empty string as one shared object, and a run of exactly two nulls as two plain nulls.
TEST(DeviceListCodecTest, PhoneLayoutOfARecentDeviceAndTwoItems) {
    DeviceListDocument doc{};
    doc.records = {Device("B2"), Device("A1", false)};
    doc.records[1].kvType = std::nullopt;
    doc.savedDevices = {1, 0};
    doc.capacity = 4;
    doc.version = 2;
    doc.recentlyConnectedDevice = 0;  // the same object as the second item

    Bytes b;
    RootAndList(b, "Assembly-CSharp", 2, 2, 4, 5);
    DeviceClassRecord(b, 4);  // the recent device, id 4
    b.String(6, "B2").String(7, "").String(8, "MCU-B2").String(9, "SB2").U8(1);
    b.String(10, "03 | 14 | 2026").String(11, "09 : 26 : 53");
    ArrayHeader(b, 5, 4);
    b.Ref(12).Ref(4).Null().Null();  // the first item is new (id 12); the second is the recent device
    b.U8(1).I32(12).I32(4);          // ClassWithId 12 with the metadata of record 4
    b.String(13, "A1").Null().String(14, "MCU-A1").String(15, "SA1").U8(0);
    b.String(16, "03 | 14 | 2026").String(17, "09 : 26 : 53");
    b.End();
    EXPECT_EQ(DeviceListCodec::Encode(doc), b.data);

    auto back = DeviceListCodec::Decode(b.data);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, doc);
}

TEST(DeviceListCodecTest, RoundTripsListShapes) {
    DeviceListDocument empty{};

    DeviceListDocument nullList{};
    nullList.hasSavedDevices = false;
    nullList.records = {Device("R")};
    nullList.recentlyConnectedDevice = 0;

    DeviceListDocument separateRecent{};
    separateRecent.records = {Device("A"), Device("A")};
    separateRecent.savedDevices = {0};
    separateRecent.capacity = 4;
    separateRecent.version = 1;
    separateRecent.recentlyConnectedDevice = 1;

    DeviceListDocument manyNulls{};  // a list whose capacity outgrew it: a four-byte null run
    manyNulls.records = {Device("X")};
    manyNulls.savedDevices = {0};
    manyNulls.capacity = 512;
    manyNulls.version = 900;

    DeviceListDocument unicode{};
    unicode.records = {Device("\xE6\x97\xA5\xE6\x9C\xAC-\xC3\xA9")};
    unicode.records[0].dateSaved = std::string(300, 'x');  // a two-byte length
    unicode.savedDevices = {0};
    unicode.capacity = 1;

    static const struct {
        const char* name;
        const DeviceListDocument* doc;
    } cases[] = {
        {"empty list", &empty},          {"null list", &nullList},      {"recent apart from its item", &separateRecent},
        {"many null slots", &manyNulls}, {"non-ASCII texts", &unicode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = DeviceListCodec::Encode(*c.doc);
        NrbfError error{};
        auto back = DeviceListCodec::Decode(bytes, &error);
        ASSERT_TRUE(back.has_value()) << error.Message();
        EXPECT_TRUE(Expand(*back) == Expand(*c.doc));
        EXPECT_EQ(DeviceListCodec::Encode(*back), bytes);
    }
}

// What the desktop formatter writes besides the library name: ids with gaps, counted runs of two nulls,
// strings shared by reference between records; and stale bytes after the end.
TEST(DeviceListCodecTest, ReadsDesktopIdGapsSharedStringsAndTrailingBytes) {
    Bytes b;
    RootAndList(b, kFullLibrary, 2, 7, 4, 5);
    DeviceClassRecord(b, 4);
    b.String(6, "A1").String(7, "").String(8, "M1").String(9, "S1").U8(1).String(10, "d1").String(11, "t1");
    ArrayHeader(b, 5, 4);
    b.Ref(13).Ref(4).U8(13).U8(2);  // id 12 was burnt by the repeated lookup of device 4
    b.U8(1).I32(13).I32(4);
    b.Ref(6).Ref(7).String(14, "M2").Null().U8(0).Ref(10).Ref(11);
    b.End().Raw({0xDE, 0xAD, 0x0B});
    NrbfError error{};
    auto doc = DeviceListCodec::Decode(b.data, &error);
    ASSERT_TRUE(doc.has_value()) << error.Message();
    ASSERT_EQ(doc->records.size(), 2u);
    EXPECT_EQ(doc->savedDevices, (std::vector<std::uint32_t>{1, 0}));
    EXPECT_EQ(doc->recentlyConnectedDevice, 0u);
    EXPECT_EQ(doc->version, 7);
    EXPECT_EQ(doc->records[1].address, "A1");
    EXPECT_EQ(doc->records[1].kvType, "");
    EXPECT_EQ(doc->records[1].dateSaved, "d1");
    EXPECT_EQ(doc->records[1].shortenedId, std::nullopt);
}

TEST(DeviceListCodecTest, CheckRefusesWhatDecodeWouldRefuseAndTakesItsBounds) {
    const ReaderLimits limits{};
    const auto list = [](std::size_t devices, std::int32_t capacity) {
        DeviceListDocument doc{};
        doc.records.resize(devices, DeviceRecord{std::string{"AA:01"}, {}, {}, {}, true, {}, {}});
        for (std::uint32_t i = 0; i < devices; ++i) {
            doc.savedDevices.push_back(i);
        }
        doc.capacity = capacity;
        return doc;
    };
    DeviceListDocument badItem = list(1, 4);
    badItem.savedDevices[0] = 3;
    DeviceListDocument badRecent = list(1, 4);
    badRecent.recentlyConnectedDevice = 1;
    DeviceListDocument nullWithCapacity = list(0, 4);
    nullWithCapacity.hasSavedDevices = false;
    const auto slots = static_cast<std::int32_t>(limits.maxArrayElements);
    const std::size_t tooMany = (limits.maxObjects - 5) / 7 + 1;
    const struct {
        const char* name;
        DeviceListDocument doc;
        std::string error;  // empty: accepted
    } cases[] = {
        {"an item past the records", badItem, "a list item names record 3 of 1"},
        {"a recent device past the records", badRecent, "the recently connected device names record 1 of 1"},
        {"a null list with a capacity", nullWithCapacity, "a list that is null has no items and no capacity"},
        {"capacity of every int", list(1, 2147483647),
         "the capacity 2147483647 is more than the 1048576 list slots a device list may have"},
        {"one slot past the reader's", list(0, slots + 1),
         "the capacity 1048577 is more than the 1048576 list slots a device list may have"},
        {"more devices than objects", list(tooMany, static_cast<std::int32_t>(tooMany)),
         std::to_string(tooMany) + " devices are more than a device list may hold"},
        {"the reader's last slot", list(2, slots), ""},
        {"empty", list(0, 0), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = DeviceListCodec::Check(c.doc);
        if (c.error.empty()) {
            EXPECT_TRUE(checked) << checked.error();
            EXPECT_TRUE(DeviceListCodec::Decode(DeviceListCodec::Encode(c.doc)));
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), c.error);
        }
    }
    // What Check lets through, the reader takes: the capacity it refuses is the one the reader refuses.
    EXPECT_FALSE(DeviceListCodec::Decode(DeviceListCodec::Encode(list(0, slots + 1))));
}

TEST(DeviceListCodecTest, RejectsStreamsThatAreNotADeviceList) {
    const Bytes good = DesktopExample();
    auto patched = [&](std::string_view from, std::string_view to) {
        std::string s(good.data.begin(), good.data.end());
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos);
        s.replace(at, from.size(), to);
        return std::vector<std::uint8_t>(s.begin(), s.end());
    };
    auto withByte = [&](std::size_t offset, std::uint8_t value) {
        auto bytes = good.data;
        bytes[offset] = value;
        return bytes;
    };
    Bytes sizePastCapacity;
    RootAndList(sizePastCapacity, kFullLibrary, 5, 1, 0, 4);
    ArrayHeader(sizePastCapacity, 4, 4);
    sizePastCapacity.U8(13).U8(4).End();

    Bytes itemPastSize;
    RootAndList(itemPastSize, kFullLibrary, 0, 1, 0, 4);
    ArrayHeader(itemPastSize, 4, 1);
    itemPastSize.Ref(5);
    DeviceClassRecord(itemPastSize, 5);
    itemPastSize.Null().Null().Null().Null().U8(0).Null().Null().End();

    Bytes nullItem;
    RootAndList(nullItem, kFullLibrary, 1, 1, 0, 4);
    ArrayHeader(nullItem, 4, 1);
    nullItem.Null().End();

    Bytes stray = DesktopExample();
    stray.data.pop_back();
    stray.String(99, "stray").End();

    Bytes stringRoot;
    stringRoot.Header().String(1, "hello").End();

    static const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"another root class",
         patched("\x17"
                 "ConnectedKelvaraDevices",
                 "\x17"
                 "ConnectedKelvaraDevicez"),
         "unexpected class"},
        {"another library", patched("Assembly-CSharp, Version", "Assembly-Evil#X, Version"), "unexpected library"},
        {"a renamed member", patched("shortenedId", "shortenedIx"), "expected members and types"},
        {"a member of another type", withByte(0x284, 2), "expected members and types"},
        {"size past capacity", sizePastCapacity.data, "outside its capacity"},
        {"item past the size", itemPastSize.data, "past the list's size"},
        {"null item", nullItem.data, "item 0 of the list is null"},
        {"unreachable object", stray.data, "not part of the device list"},
        {"a string root", stringRoot.data, "exactly one library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NrbfError error{};
        auto doc = DeviceListCodec::Decode(c.bytes, &error);
        ASSERT_FALSE(doc.has_value());
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.Message();
        EXPECT_LT(error.offset, c.bytes.size());
    }
}

}  // namespace
}  // namespace runtime::nrbf

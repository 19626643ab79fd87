/*
 * Translates between a DeviceListDocument and its NRBF byte stream, a graph of objects that refer
 * to each other by id. Encoding walks the document with a queue and writes each reachable object
 * once. Decoding has two stages: NrbfReader parses the bytes into objects, then Decoder checks
 * them against the same class descriptions the encoder writes and copies out the values. Devices
 * are held once in `records`, and the list and the recently connected device name them by index,
 * so a shared device stays shared in both directions. Check applies the limits and then does a
 * trial round trip.
 */
#include "runtime/nrbf/DeviceListCodec.h"

#include <deque>

#include "runtime/nrbf/NrbfByteReader.h"
#include "runtime/nrbf/NrbfReader.h"
#include "runtime/nrbf/NrbfWriter.h"

namespace runtime::nrbf {

namespace {

constexpr std::string_view kDeviceArrayClass = "KelvaraProperty[]";

// The defaults leave the class name empty and the library id 0, as for types that belong to no
// library. Decoder compares whole MemberType values, so a field set differently here makes
// matching streams fail.
MemberType Typed(BinaryType binaryType, std::string_view className = {}, std::int32_t libraryId = 0) {
    MemberType type{};
    type.binaryType = binaryType;
    type.className = std::string{className};
    type.libraryId = libraryId;
    return type;
}

MemberType PrimitiveMember(PrimitiveType primitive) {
    MemberType type = Typed(BinaryType::Primitive);
    type.primitive = primitive;
    return type;
}

// The member order is a contract: Encoder::Run writes the values in this order, and Decoder::Run
// reads the list as members[0] and the recent device as members[1].
ClassInfo RootInfo(std::int32_t libraryId) {
    return ClassInfo{std::string{DeviceListCodec::kRootClass},
                     {"savedDevices", "recentlyConnectedDevice"},
                     {Typed(BinaryType::SystemClass, DeviceListCodec::kListClass),
                      Typed(BinaryType::Class, DeviceListCodec::kDeviceClass, libraryId)},
                     libraryId,
                     false};
}

// The list is a system class, hence library id 0, although its array's element class comes from
// the device library. Capacity is not a member: it is the length of the array behind `_items`.
ClassInfo ListInfo(std::int32_t libraryId) {
    return ClassInfo{std::string{DeviceListCodec::kListClass},
                     {"_items", "_size", "_version"},
                     {Typed(BinaryType::Class, kDeviceArrayClass, libraryId), PrimitiveMember(PrimitiveType::Int32),
                      PrimitiveMember(PrimitiveType::Int32)},
                     0,
                     true};
}

// WriteDevice and Decoder::Device use these seven members by position, so a change of order or
// type has to be made in all three places.
ClassInfo DeviceInfo(std::int32_t libraryId) {
    const MemberType text = Typed(BinaryType::String);
    return ClassInfo{std::string{DeviceListCodec::kDeviceClass},
                     {"address", "kvType", "id", "shortenedId", "remembered", "dateSaved", "timeSaved"},
                     {text, text, text, text, PrimitiveMember(PrimitiveType::Boolean), text, text},
                     libraryId,
                     false};
}

// Lays the graph out in the order the phone runtime's formatter uses: breadth first from the root, an id
// given to an object when it is first met, strings written where they first occur.
class Encoder {
public:
    // Keeps a reference to the document, which must outlive the encoder. Each record starts with
    // id 0, meaning that it has not been met yet; real ids start at 1.
    explicit Encoder(const DeviceListDocument& document) : doc_{document}, recordIds_(document.records.size(), 0) {}

    // Ids are given out when a reference is written, and the object itself follows when its turn
    // in the queue comes. With one device that is both saved and recent, the root is 1, the
    // library 2, the list 3, the device 4 and the array 5. The device is queued before the array,
    // so it is also written before it. A record that nothing refers to is not written.
    std::vector<std::uint8_t> Run() {
        // Only an estimate to save reallocations. Capacity() is at least the item count and so not
        // negative, which keeps the cast from turning into a huge number.
        writer_.Reserve(512 + doc_.records.size() * 96 + static_cast<std::size_t>(Capacity()) * 5);
        const std::int32_t rootId = next_++;
        libraryId_ = next_++;
        writer_.WriteHeader(rootId);
        writer_.WriteLibrary(libraryId_, DeviceListCodec::kLibraryName);
        writer_.WriteClassRecord(rootId, RootInfo(libraryId_));
        if (doc_.hasSavedDevices) {
            listId_ = next_++;
            pending_.push_back(Pending{Pending::Kind::List, 0});
            writer_.WriteReference(listId_);
        } else {
            writer_.WriteNull();
        }
        if (doc_.recentlyConnectedDevice) {
            // DeviceId queues the device behind the list but ahead of the array, which is queued
            // only when the list is written. Decoder::Run relies on the same order.
            writer_.WriteReference(DeviceId(*doc_.recentlyConnectedDevice));
        } else {
            writer_.WriteNull();
        }
        while (!pending_.empty()) {
            const Pending p = pending_.front();
            pending_.pop_front();
            switch (p.kind) {
                case Pending::Kind::List:
                    WriteList();
                    break;
                case Pending::Kind::Array:
                    WriteArray();
                    break;
                case Pending::Kind::Device:
                    WriteDevice(p.record);
                    break;
            }
        }
        writer_.WriteEnd();
        return writer_.Take();
    }

private:
    // `record` has a meaning only for Device; the list and the array exist once and keep their ids
    // in members.
    struct Pending {
        enum class Kind { List, Array, Device };
        Kind kind{Kind::Device};
        std::uint32_t record{0};
    };

    // Raises a capacity that is too small, or negative, to the item count, since the array must
    // have a slot for each item.
    std::int32_t Capacity() const {
        const auto size = static_cast<std::int32_t>(doc_.savedDevices.size());
        return doc_.capacity < size ? size : doc_.capacity;
    }

    // Gives the same id for repeated use of a record and queues it only the first time, so a
    // device listed twice is written once and referenced twice. `record` must be a valid index;
    // Check tests this before it encodes.
    std::int32_t DeviceId(std::uint32_t record) {
        if (recordIds_[record] == 0) {
            recordIds_[record] = next_++;
            pending_.push_back(Pending{Pending::Kind::Device, record});
        }
        return recordIds_[record];
    }

    void WriteList() {
        writer_.WriteClassRecord(listId_, ListInfo(libraryId_));
        // The array gets its id now because the reference to it precedes it in the stream.
        const std::int32_t arrayId = next_++;
        arrayId_ = arrayId;
        pending_.push_back(Pending{Pending::Kind::Array, 0});
        writer_.WriteReference(arrayId);
        writer_.WriteInt32(static_cast<std::int32_t>(doc_.savedDevices.size()));
        writer_.WriteInt32(doc_.version);
    }

    void WriteArray() {
        writer_.WriteSingleBinaryArray(arrayId_, Capacity(),
                                       Typed(BinaryType::Class, DeviceListCodec::kDeviceClass, libraryId_));
        for (const std::uint32_t record : doc_.savedDevices) {
            writer_.WriteReference(DeviceId(record));
        }
        // The unused slots are nulls: with 5 devices and a capacity of 8 the run covers 3, and for
        // a full array it is 0.
        writer_.WriteNullRun(Capacity() - static_cast<std::int32_t>(doc_.savedDevices.size()));
    }

    // Keeps an absent text (null) apart from an empty one. Other strings get a fresh object each,
    // even when two devices hold the same text.
    void WriteText(const std::optional<std::string>& text) {
        if (!text) {
            writer_.WriteNull();
        } else if (text->empty()) {
            // The empty string is one object everywhere, as the class library's String.Empty is.
            if (emptyId_ != 0) {
                writer_.WriteReference(emptyId_);
            } else {
                emptyId_ = next_++;
                writer_.WriteStringObject(emptyId_, "");
            }
        } else {
            writer_.WriteStringObject(next_++, *text);
        }
    }

    void WriteDevice(std::uint32_t index) {
        const std::int32_t id = recordIds_[index];
        // The first device carries the member names and types; later ones name that device's id
        // and share its description. This works because the first one stands earlier in the
        // stream.
        if (deviceMetadataId_ == 0) {
            writer_.WriteClassRecord(id, DeviceInfo(libraryId_));
            deviceMetadataId_ = id;
        } else {
            writer_.WriteClassWithId(id, deviceMetadataId_);
        }
        const DeviceRecord& r = doc_.records[index];
        WriteText(r.address);
        WriteText(r.kvType);
        WriteText(r.id);
        WriteText(r.shortenedId);
        writer_.WriteBoolean(r.remembered);
        WriteText(r.dateSaved);
        WriteText(r.timeSaved);
    }

    const DeviceListDocument& doc_;
    NrbfWriter writer_;
    std::vector<std::int32_t> recordIds_;
    std::deque<Pending> pending_;
    std::int32_t next_{1};
    std::int32_t libraryId_{0};
    std::int32_t listId_{0};
    std::int32_t arrayId_{0};
    std::int32_t emptyId_{0};
    std::int32_t deviceMetadataId_{0};
};

// Raises the failure that Decode catches and turns into an Error; the offset tells where in the
// stream the offending record stands.
[[noreturn]] void Reject(std::size_t offset, std::string reason) { NrbfByteReader::Fail(offset, std::move(reason)); }

// Maps a document read by NrbfReader onto the device list, accepting only the expected classes.
class Decoder {
public:
    // Both tables are indexed by the object's position in the document, not by its id in the
    // stream.
    explicit Decoder(const NrbfDocument& document)
        : doc_{document}, visited_(document.objects.size(), false), recordOf_(document.objects.size(), kNoRecord) {}

    DeviceListDocument Run() {
        if (doc_.libraries.size() != 1) {
            // Points at the second library when there are several, the first one that should not
            // be there.
            Reject(doc_.libraries.empty() ? 0 : doc_.libraries[1].offset,
                   "a device list has exactly one library, this stream has " + std::to_string(doc_.libraries.size()));
        }
        const Library& library = doc_.libraries.front();
        if (library.name != DeviceListCodec::kLibraryName && library.name != DeviceListCodec::kFullLibraryName) {
            Reject(library.offset, "unexpected library \"" + library.name + "\"");
        }
        libraryId_ = library.id;
        // Ids are the stream's own choice, so the expected description is built with the id found
        // there. It is kept as a member because ExpectClass recognises it by address.
        deviceInfo_ = DeviceInfo(libraryId_);
        const ObjectRecord& root = doc_.Root();
        ExpectClass(root, RootInfo(libraryId_));
        Visit(doc_.root);

        // The recently connected device first: the writer puts it before the list's items.
        const Value& recent = root.members[1];
        // Being read first, the recent device becomes record 0. If it is the third of three saved
        // devices, savedDevices comes out as 1, 2, 0.
        if (recent.kind == Value::Kind::Object) {
            out_.recentlyConnectedDevice = Device(recent.object);
        }
        const Value& list = root.members[0];
        if (list.kind == Value::Kind::Null) {
            out_.hasSavedDevices = false;
        } else {
            ReadList(doc_.objects[list.object]);
            Visit(list.object);
        }
        // An object that nothing reached has no place in DeviceListDocument and would vanish when
        // the list is written again, so the stream is refused instead.
        for (std::size_t i = 0; i < visited_.size(); ++i) {
            if (!visited_[i]) {
                Reject(doc_.objects[i].offset,
                       "object " + std::to_string(doc_.objects[i].id) + " is not part of the device list");
            }
        }
        // Moves the result out of the member, so Run can be called once per decoder.
        return std::move(out_);
    }

private:
    static constexpr std::uint32_t kNoRecord = UINT32_MAX;

    void Visit(std::uint32_t object) { visited_[object] = true; }

    // Compares name, library, member names and member types in full. The callers depend on this
    // when they take members by position and read primitives without testing their type.
    void ExpectClass(const ObjectRecord& record, const ClassInfo& expected) {
        if (record.kind != ObjectRecord::Kind::Class) {
            Reject(record.offset, "expected a " + expected.name + " record");
        }
        // Records that share their class record's metadata (ClassWithId) need one check.
        if (record.classInfo == checkedDeviceInfo_ && &expected == &deviceInfo_) {
            return;
        }
        const ClassInfo& info = doc_.ClassOf(record);
        if (info.name != expected.name) {
            Reject(record.offset, "unexpected class \"" + info.name + "\" where " + expected.name + " belongs");
        }
        if (info.system != expected.system || info.libraryId != expected.libraryId ||
            info.memberNames != expected.memberNames || info.memberTypes != expected.memberTypes) {
            Reject(record.offset, "class " + expected.name + " does not have the expected members and types");
        }
        // Remembered only after all comparisons passed. The address test limits the shortcut to
        // devices, as the root and list descriptions are temporaries.
        if (&expected == &deviceInfo_) {
            checkedDeviceInfo_ = record.classInfo;
        }
    }

    void ReadList(const ObjectRecord& list) {
        ExpectClass(list, ListInfo(libraryId_));
        const Value& items = list.members[0];
        if (items.kind != Value::Kind::Object) {
            Reject(list.offset, "the list has no item array");
        }
        const ObjectRecord& array = doc_.objects[items.object];
        Visit(items.object);
        if (array.kind != ObjectRecord::Kind::Array || array.recordType != RecordType::BinaryArray ||
            array.arrayKind != ArrayKind::Single ||
            array.elementType != Typed(BinaryType::Class, DeviceListCodec::kDeviceClass, libraryId_)) {
            Reject(array.offset, "the list's items are not an array of KelvaraProperty");
        }
        const std::int32_t capacity = array.lengths[0];
        const std::int32_t size = list.members[1].primitive.AsInt32();
        // An equal size and capacity is a full list and is fine; a negative size must be stopped
        // before the cast in the reserve below.
        if (size < 0 || size > capacity) {
            Reject(list.offset,
                   "the list's size " + std::to_string(size) + " is outside its capacity " + std::to_string(capacity));
        }
        out_.capacity = capacity;
        out_.version = list.members[2].primitive.AsInt32();
        out_.savedDevices.reserve(static_cast<std::size_t>(size));
        // `slot` counts array positions, not elements, because one NullRun stands for several.
        // With size 2 and capacity 4, two references and a run of 2 take it from 0 through 1 and 2
        // to 4. The run starts at slot 2, which is no longer below the size, so it is accepted.
        std::int64_t slot = 0;
        for (const Value& v : array.elements) {
            const bool isNull = v.kind == Value::Kind::Null || v.kind == Value::Kind::NullRun;
            const std::int64_t count = v.kind == Value::Kind::NullRun ? v.nullCount : 1;
            if (slot < size && isNull) {
                Reject(array.offset, "item " + std::to_string(slot) + " of the list is null");
            }
            if (slot >= size && !isNull) {
                Reject(array.offset, "the array holds an item past the list's size " + std::to_string(size));
            }
            if (!isNull) {
                out_.savedDevices.push_back(Device(v.object));
            }
            slot += count;
        }
    }

    // The text is copied into the device. Several members may refer to one string object, as with
    // the shared empty string, and marking it visited again does no harm.
    std::optional<std::string> Text(const Value& value) {
        if (value.kind != Value::Kind::Object) {
            return std::nullopt;
        }
        Visit(value.object);
        return doc_.objects[value.object].text;
    }

    // Returns the record index for an object and builds the record on the first call. Later
    // references to the same object get the same index, which keeps a device that is both recent
    // and saved a single record.
    std::uint32_t Device(std::uint32_t object) {
        if (recordOf_[object] != kNoRecord) {
            return recordOf_[object];
        }
        const ObjectRecord& record = doc_.objects[object];
        ExpectClass(record, deviceInfo_);
        Visit(object);
        DeviceRecord device{};
        device.address = Text(record.members[0]);
        device.kvType = Text(record.members[1]);
        device.id = Text(record.members[2]);
        device.shortenedId = Text(record.members[3]);
        device.remembered = record.members[4].primitive.AsBoolean();
        device.dateSaved = Text(record.members[5]);
        device.timeSaved = Text(record.members[6]);
        const auto index = static_cast<std::uint32_t>(out_.records.size());
        out_.records.push_back(std::move(device));
        recordOf_[object] = index;
        return index;
    }

    const NrbfDocument& doc_;
    // Objects reached from the root; Run refuses the stream if one stays unmarked.
    std::vector<bool> visited_;
    std::vector<std::uint32_t> recordOf_;
    std::int32_t libraryId_{0};
    ClassInfo deviceInfo_;
    // Starts at kNoRecord, so the first device gets the full check.
    std::uint32_t checkedDeviceInfo_{kNoRecord};
    DeviceListDocument out_;
};

}  // namespace

std::vector<std::uint8_t> DeviceListCodec::Encode(const DeviceListDocument& document) {
    return Encoder{document}.Run();
}

// Tests the indices first, because Encoder uses them without a bounds check. Then come the limits
// a stream must meet to be read, and last the trial encoding, which costs the most.
Result<void> DeviceListCodec::Check(const DeviceListDocument& document) {
    const ReaderLimits limits{};
    const std::size_t records = document.records.size();
    for (const std::uint32_t index : document.savedDevices) {
        if (index >= records) {
            return Error{"a list item names record " + std::to_string(index) + " of " + std::to_string(records)};
        }
    }
    if (document.recentlyConnectedDevice && *document.recentlyConnectedDevice >= records) {
        return Error{"the recently connected device names record " + std::to_string(*document.recentlyConnectedDevice) +
                     " of " + std::to_string(records)};
    }
    // Encode writes a plain null for such a list, so items or a capacity given with it would be
    // lost.
    if (!document.hasSavedDevices && (!document.savedDevices.empty() || document.capacity != 0)) {
        return Error{"a list that is null has no items and no capacity"};
    }
    // The item count is tested as well, since Encoder raises a smaller capacity to it.
    if (static_cast<std::int64_t>(document.capacity) > limits.maxArrayElements ||
        static_cast<std::int64_t>(document.savedDevices.size()) > limits.maxArrayElements) {
        return Error{"the capacity " + std::to_string(document.capacity) + " is more than the " +
                     std::to_string(limits.maxArrayElements) + " list slots a device list may have"};
    }
    // Every record is one object with up to six strings of its own; the root, the list, its array, the library
    // and the shared empty string come on top.
    constexpr std::size_t kObjectsPerRecord = 7;
    constexpr std::size_t kFixedObjects = 5;
    // Dividing the limit avoids the overflow that multiplying a huge record count could cause.
    // With a limit of 1000 objects, for example, (1000 - 5) / 7 allows 142 records, which need at
    // most 999.
    if (records > (limits.maxObjects - kFixedObjects) / kObjectsPerRecord) {
        return Error{std::to_string(records) + " devices are more than a device list may hold"};
    }
    const std::vector<std::uint8_t> bytes = Encode(document);
    // Catches what the tests above do not cover, by the reader's own rules. It proves that the
    // bytes are accepted, but does not compare the result with `document`.
    if (auto back = Decode(bytes); !back) {
        return Error{"the list would not read back: " + back.error()};
    }
    return Ok();
}

// `error` is written only on failure, whichever stage fails, so a caller must look at the result
// first.
Result<DeviceListDocument> DeviceListCodec::Decode(std::span<const std::uint8_t> bytes, NrbfError* error) {
    NrbfError readError{};
    auto document = NrbfReader::Read(bytes, ReaderLimits{}, &readError);
    if (!document) {
        if (error != nullptr) {
            *error = readError;
        }
        return Error{document.error()};
    }
    // Decoder reports by exception from deep inside its calls; the catch below turns that into the
    // same kind of result as a read error.
    try {
        return Decoder{*document}.Run();
    } catch (const NrbfByteReader::Failure& failure) {
        if (error != nullptr) {
            *error = failure.error;
        }
        return Error{failure.error.Message()};
    }
}

}  // namespace runtime::nrbf

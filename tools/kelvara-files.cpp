// kelvara-files: reads and writes the application's save files, for support and migration.
//
//   kelvara-files devices FILE                  prints a device list file as JSON
//   kelvara-files devices --write JSON FILE     writes a device list file from such JSON
//   kelvara-files player-data ZIP [--password P]
//                                               prints the player data of an archive; the password comes from
//                                               the setting of the data folder that holds ZIP's folder, or -p
//   kelvara-files language FILE                 prints the language stored in a "language.dat"
//   kelvara-files edf RAW_CSV OUT_EDF [--second-generation] [--fit-check TEXT]
//                                               writes a recording's raw EEG files as one EDF+ file
//
// Errors go to standard error and end the tool with a non-zero status (1: the file could not be used,
// 2: the command line is wrong). Nothing here logs or prints a password.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AtomicFile.h"
#include "recording/EdfExport.h"
#include "runtime/WholeFile.h"
#include "runtime/archive/ArchivePasswordSetting.h"
#include "runtime/archive/EncryptedZipArchive.h"
#include "runtime/nrbf/DeviceListCodec.h"
#include "runtime/nrbf/StringRootCodec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using runtime::nrbf::DeviceListDocument;
using runtime::nrbf::DeviceRecord;

constexpr int kFailed = 1;
constexpr int kUsage = 2;
// The largest file the tool reads: far more than any save file of the app.
constexpr std::size_t kMaxInputBytes = 64u << 20;

constexpr const char* kUsageText =
    "usage: kelvara-files devices FILE\n"
    "       kelvara-files devices --write JSON FILE\n"
    "       kelvara-files player-data ZIP [--password PASSWORD]\n"
    "       kelvara-files language FILE\n"
    "       kelvara-files edf RAW_CSV OUT_EDF [--second-generation] [--fit-check TEXT]\n";

// What --help adds to the usage: the commands and the JSON of a device list, whose bounds are the reader's.
std::string HelpText() {
    // The literal is made a std::string first so that the number can be joined to it. The upper
    // bound of the capacity comes from ReaderLimits, so the help follows a change of that limit.
    return std::string{
               "\n"
               "  devices FILE                prints a device list file (devices.kvtool) as JSON\n"
               "  devices --write JSON FILE   writes a device list file from such JSON\n"
               "  player-data ZIP             prints the player data of an archive (gameDB.zip); the password is the\n"
               "                              setting of the data folder that holds ZIP's folder, or --password\n"
               "  language FILE               prints the language stored in a language.dat\n"
               "  edf RAW_CSV OUT_EDF         writes the recording that RAW_CSV belongs to (stamp_RawEEG.csv, or any "
               "of\n"
               "                              stamp_RawEEG_File1.csv, _File2.csv, ... in its folder) as one EDF+ "
               "file:\n"
               "                              EEG L, EEG CL, EEG CR and EEG R at 250 Hz in uV, starting at the stamp,\n"
               "                              with the summary averages of stamp_Session.csv as annotations; the "
               "session\n"
               "                              files are only read, and OUT_EDF appears only when it is complete\n"
               "    --second-generation       the recording comes from a second-generation headband (its channels lie\n"
               "                              in another order)\n"
               "    --fit-check TEXT          the fit check's result, kept as an annotation at the start\n"
               "\n"
               "The JSON of a device list is one object:\n"
               "  savedDevices           the saved headbands, a list of devices (null: no list at all)\n"
               "  recentlyConnectedItem  the index in savedDevices of the recently connected headband, or null\n"
               "  recentlyConnectedDevice  the recently connected headband as a device of its own, when it is none of\n"
               "                         the list (read only when recentlyConnectedItem is null or left out)\n"
               "  capacity               the list's capacity, from the number of devices to "} +
           std::to_string(runtime::nrbf::ReaderLimits{}.maxArrayElements) + " (optional)\n" +
           "  version                the list's modification count, 0 to 2147483647 (optional)\n"
           "A device has the texts (or null) address, kvType, id, shortenedId, dateSaved and timeSaved, and the\n"
           "Boolean remembered. Left out, capacity and version are what adding each device to a new list gives.\n"
           "Example:\n"
           "  {\"savedDevices\": [{\"address\": \"C4:64:E3:5A:10:02\", \"kvType\": \"\", \"id\": "
           "\"C4:64:E3:5A:10:02_TALVIK\",\n"
           "                     \"shortenedId\": \"5A1002\", \"remembered\": true,\n"
           "                     \"dateSaved\": \"03 | 14 | 2025\", \"timeSaved\": \"09 : 26 : 53\"}],\n"
           "   \"recentlyConnectedItem\": 0}\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be used (missing, a folder, unreadable, not of its kind),\n"
           "2 the command line is wrong.\n";
}

int Fail(const std::string& message) {
    std::cerr << "kelvara-files: " << message << "\n";
    return kFailed;
}

// Unlike Fail, this repeats the usage after the message. Both go to standard error, so standard
// output stays free for results.
int Usage(const std::string& message) {
    std::cerr << "kelvara-files: " << message << "\n" << kUsageText;
    return kUsage;
}

// The reasons tell a missing file, a folder, a device and an unreadable file apart ("<path>: is a folder, not a
// file").
std::optional<std::vector<std::uint8_t>> ReadInput(const std::string& path, std::string& problem,
                                                   std::size_t maxBytes = kMaxInputBytes) {
    // The reason already names the path, so callers pass it to Fail unchanged, whereas errors of
    // the decoders need the path put in front.
    auto bytes = runtime::WholeFile::ReadBytes(path, maxBytes);
    if (!bytes) {
        problem = bytes.error();
        return std::nullopt;
    }
    return std::move(*bytes);
}

// An absent text becomes JSON null and so stays apart from "". TextField turns null back into an
// absent text.
ordered_json Text(const std::optional<std::string>& text) { return text ? ordered_json(*text) : ordered_json(nullptr); }

ordered_json RecordJson(const DeviceRecord& r) {
    ordered_json j = ordered_json::object();
    j["address"] = Text(r.address);
    j["kvType"] = Text(r.kvType);
    j["id"] = Text(r.id);
    j["shortenedId"] = Text(r.shortenedId);
    j["remembered"] = r.remembered;
    j["dateSaved"] = Text(r.dateSaved);
    j["timeSaved"] = Text(r.timeSaved);
    return j;
}

// The list as JSON. "recentlyConnectedItem" is the index of the item that is the recent device itself (one
// object in the file), or null when the recent device is an object of its own.
ordered_json DocumentJson(const DeviceListDocument& doc) {
    // The saved list and the recent device are indices into doc.records, so a document handed in
    // here must hold valid ones.
    ordered_json j = ordered_json::object();
    if (doc.hasSavedDevices) {
        ordered_json items = ordered_json::array();
        for (const std::uint32_t i : doc.savedDevices) {
            items.push_back(RecordJson(doc.records[i]));
        }
        j["savedDevices"] = std::move(items);
    } else {
        // null says that there is no list at all, [] that the list is empty. DocumentFromJson
        // clears hasSavedDevices when it meets this null.
        j["savedDevices"] = nullptr;
    }
    // Written in full even when the device is also in the list. That adds no second record on the
    // way back, because DocumentFromJson skips this object when recentlyConnectedItem holds an
    // index.
    j["recentlyConnectedDevice"] =
        doc.recentlyConnectedDevice ? RecordJson(doc.records[*doc.recentlyConnectedDevice]) : ordered_json(nullptr);
    ordered_json item = nullptr;
    for (std::size_t k = 0; k < doc.savedDevices.size(); ++k) {
        // Compares record indices, not contents, so two devices with the same texts stay distinct.
        // With savedDevices {0, 1}, a recent device 1 gives item 1; a recent device 2, or none,
        // leaves the item null.
        if (doc.recentlyConnectedDevice == doc.savedDevices[k]) {
            item = k;
            break;
        }
    }
    j["recentlyConnectedItem"] = item;
    j["capacity"] = doc.capacity;
    j["version"] = doc.version;
    return j;
}

// An empty result has two meanings: a missing or null field is allowed and leaves problem alone,
// while a value of another type sets it. Callers must therefore test problem, not the result.
std::optional<std::string> TextField(const ordered_json& j, const char* key, std::string& problem) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        problem = std::string{"\""} + key + "\" is not a text or null";
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Reads the fields first and judges afterwards, with problem as the sign of failure, so problem
// must be empty on entry. When several fields are wrong, the message names the last one read.
std::optional<DeviceRecord> RecordFromJson(const ordered_json& j, std::string& problem) {
    if (!j.is_object()) {
        problem = "a device is not an object";
        return std::nullopt;
    }
    DeviceRecord r{};
    r.address = TextField(j, "address", problem);
    r.kvType = TextField(j, "kvType", problem);
    r.id = TextField(j, "id", problem);
    r.shortenedId = TextField(j, "shortenedId", problem);
    r.dateSaved = TextField(j, "dateSaved", problem);
    r.timeSaved = TextField(j, "timeSaved", problem);
    if (const auto it = j.find("remembered"); it != j.end()) {
        // Left out, the flag keeps the record's default. Unlike in the text fields, null is
        // refused here.
        if (!it->is_boolean()) {
            problem = "\"remembered\" is not a Boolean";
        } else {
            r.remembered = it->get<bool>();
        }
    }
    if (!problem.empty()) {
        return std::nullopt;
    }
    return r;
}

std::optional<std::int32_t> IntField(const ordered_json& j, const char* key, std::string& problem) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return std::nullopt;
    }
    // Accepts whole numbers from 0 to 2147483647; 4.0 is refused because the parser keeps it as a
    // floating-point number. The comparison is made in 64 bits so that 2147483648 is caught before
    // the cast to 32 bits below.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > INT32_MAX) {
        problem = std::string{"\""} + key + "\" is not a count";
        return std::nullopt;
    }
    return static_cast<std::int32_t>(it->get<std::int64_t>());
}

// Rebuilds the flat form: the devices go into records, and the list and the recent device refer to
// them by index. An error returns no document and leaves the reason in problem, which must be
// empty on entry.
std::optional<DeviceListDocument> DocumentFromJson(const ordered_json& j, std::string& problem) {
    if (!j.is_object()) {
        problem = "the JSON is not an object";
        return std::nullopt;
    }
    DeviceListDocument doc{};
    const auto items = j.find("savedDevices");
    if (items != j.end() && items->is_null()) {
        doc.hasSavedDevices = false;
    } else if (items != j.end()) {
        if (!items->is_array()) {
            problem = "\"savedDevices\" is not a list or null";
            return std::nullopt;
        }
        for (const auto& item : *items) {
            auto record = RecordFromJson(item, problem);
            if (!record) {
                return std::nullopt;
            }
            // The size before the push is the index that the new record is about to get, 0 for the
            // first device. With the two lines reversed, the entries would point one record too
            // far.
            doc.savedDevices.push_back(static_cast<std::uint32_t>(doc.records.size()));
            doc.records.push_back(std::move(*record));
        }
    }
    // Without a capacity and version, the list is what adding each item to a new list makes.
    const auto count = static_cast<std::int32_t>(doc.savedDevices.size());
    std::int32_t capacity = 0;
    // Starts at 4 and doubles: no devices give 0, 3 give 4, 5 give 8. A device takes at least
    // three bytes of JSON ("{},"), so the 64 MiB input limit keeps count under 22.4 million and
    // the doubling within 32 bits.
    while (capacity < count) {
        capacity = capacity == 0 ? 4 : capacity * 2;
    }
    doc.capacity = IntField(j, "capacity", problem).value_or(capacity);
    doc.version = IntField(j, "version", problem).value_or(count);
    if (!problem.empty()) {
        return std::nullopt;
    }
    if (doc.capacity < count) {
        problem = "\"capacity\" is below the number of devices";
        return std::nullopt;
    }
    const auto recentItem = j.find("recentlyConnectedItem");
    if (recentItem != j.end() && !recentItem->is_null()) {
        // Valid indices run from 0 to count - 1, so without devices, or with a null list, no
        // number is accepted.
        if (!recentItem->is_number_integer() || recentItem->get<std::int64_t>() < 0 ||
            recentItem->get<std::int64_t>() >= count) {
            problem = "\"recentlyConnectedItem\" is not the index of a device";
            return std::nullopt;
        }
        // Points at the list's own record instead of copying it, so the list and the recent device
        // share one record and DocumentJson finds the index again.
        doc.recentlyConnectedDevice = doc.savedDevices[recentItem->get<std::size_t>()];
    } else if (const auto recent = j.find("recentlyConnectedDevice"); recent != j.end() && !recent->is_null()) {
        auto record = RecordFromJson(*recent, problem);
        if (!record) {
            return std::nullopt;
        }
        doc.recentlyConnectedDevice = static_cast<std::uint32_t>(doc.records.size());
        doc.records.push_back(std::move(*record));
    }
    return doc;
}

int PrintDevices(const std::string& path) {
    std::string problem;
    const auto bytes = ReadInput(path, problem);
    if (!bytes) {
        return Fail(problem);
    }
    auto doc = runtime::nrbf::DeviceListCodec::Decode(*bytes);
    if (!doc) {
        return Fail(path + ": not a device list: " + doc.error());
    }
    std::cout << DocumentJson(*doc).dump(2) << "\n";
    return 0;
}

// Parsing, conversion, check and encoding all happen in memory before target is touched, so an
// error in any of them leaves an existing file as it was.
int WriteDevices(const std::string& jsonPath, const std::string& target) {
    std::string problem;
    const auto bytes = ReadInput(jsonPath, problem);
    if (!bytes) {
        return Fail(problem);
    }
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value,
    // which the test below turns into a message.
    const ordered_json j = ordered_json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (j.is_discarded()) {
        return Fail(jsonPath + ": not JSON");
    }
    auto doc = DocumentFromJson(j, problem);
    if (!doc) {
        return Fail(jsonPath + ": " + problem);
    }
    // Nothing is written that the app's reader (and this tool's) would refuse.
    if (auto valid = runtime::nrbf::DeviceListCodec::Check(*doc); !valid) {
        return Fail(jsonPath + ": " + valid.error());
    }
    const auto out = runtime::nrbf::DeviceListCodec::Encode(*doc);
    auto written = engine::AtomicFile::Write(target, std::as_bytes(std::span{out}));
    if (!written) {
        return Fail(target + ": " + written.error());
    }
    return 0;
}

// Without the option, the password setting is looked up two levels above the archive: for
// /data/PlayerData/gameDB.zip that is /data. The path is made absolute first because a bare
// gameDB.zip has no parent folders to climb.
int PrintPlayerData(const std::string& zip, const std::optional<std::string>& passwordOption) {
    std::string password;
    if (passwordOption) {
        password = *passwordOption;
    } else {
        // The archive lies in "PlayerData" of the data folder, whose setting names the password.
        const fs::path dataFolder = fs::absolute(zip).parent_path().parent_path();
        std::string problem;
        password = runtime::archive::ArchivePasswordSetting::Load(dataFolder.string(), &problem);
        // A problem with the setting is reported but does not end the command; the run goes on
        // with the password that Load returned.
        if (!problem.empty()) {
            std::cerr << "kelvara-files: " << problem << "\n";
        }
    }
    // A missing, unreadable or folder path is said as such before the archive reader sees it.
    std::string problem;
    // The bytes are dropped, as this read only serves to get a clear message; ReadEntry is given
    // the path again. The limit is the archive reader's own instead of the tool's general one.
    if (!ReadInput(zip, problem, runtime::archive::EncryptedZipArchive::kMaxArchiveBytes)) {
        return Fail(problem);
    }
    runtime::archive::ArchiveFailure failure{runtime::archive::ArchiveFailure::None};
    auto entry = runtime::archive::EncryptedZipArchive::ReadEntry(zip, "gameDB.kvtool", password, &failure);
    if (!entry) {
        return Fail(zip + ": " + entry.error());
    }
    // Refused entries are noted on standard error and do not change the exit status, so standard
    // output holds nothing but the player data.
    for (const std::string& refused : entry->refused) {
        std::cerr << "kelvara-files: refused entry " << refused << "\n";
    }
    auto json = runtime::nrbf::StringRootCodec::Decode(entry->content);
    if (!json) {
        return Fail(zip + ": the player data is not a string stream: " + json.error());
    }
    std::cout << *json << "\n";
    return 0;
}

int PrintLanguage(const std::string& path) {
    // The position in the table is the stored number, from 0 for "NONE" to 14 for "VN", so
    // existing names must keep their places. The bound 15 in the number check below has to match
    // the length of the table.
    static constexpr const char* kNames[] = {"NONE", "EN", "CN", "JP", "KR", "ZH_TW", "TH", "DE",
                                             "HU",   "ES", "TR", "PL", "ID", "MY",    "VN"};
    std::string problem;
    const auto bytes = ReadInput(path, problem);
    if (!bytes) {
        return Fail(problem);
    }
    auto text = runtime::nrbf::StringRootCodec::Decode(*bytes);
    if (!text) {
        return Fail(path + ": not a stored text: " + text.error());
    }
    // The stored JSON is the language's number (or, from other writers, its name as a JSON string).
    const ordered_json value = ordered_json::parse(*text, nullptr, false);
    // "stored" is filled in before the text is judged, so it is printed for an unknown language
    // too. A text that is not JSON parses to a discarded value, neither number nor string, and so
    // ends in the failure below.
    ordered_json out = ordered_json::object();
    out["stored"] = *text;
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() < 15) {
        out["language"] = kNames[value.get<std::size_t>()];
        out["value"] = value;
    } else if (value.is_string()) {
        // Names must match exactly, capitals included: "DE" gives the value 7, "de" gives nothing.
        // The output then has the same form as for a stored number.
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (value.get<std::string>() == kNames[i]) {
                out["language"] = kNames[i];
                out["value"] = i;
            }
        }
    }
    if (!out.contains("language")) {
        std::cout << out.dump() << "\n";
        return Fail(path + ": the stored text is not a known language");
    }
    std::cout << out.dump() << "\n";
    return 0;
}

int ExportEdf(const std::vector<std::string>& args) {
    // args[0] is the command itself, so 3 is the smallest count that holds both paths, and the
    // options start at index 3.
    if (args.size() < 3) {
        return Usage("edf takes RAW_CSV OUT_EDF [--second-generation] [--fit-check TEXT]");
    }
    EdfExportOptions options;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--second-generation") {
            options.secondGeneration = true;
        } else if (args[i] == "--fit-check" && i + 1 < args.size()) {
            // The increment takes the next argument as the text, even if it begins with dashes.
            // When nothing follows, --fit-check fails the condition above and is reported as not
            // accepted.
            options.fitCheckResult = args[++i];
        } else {
            return Usage("edf does not take \"" + args[i] + "\"");
        }
    }
    auto result = EdfExport::Export(args[1], args[2], options);
    if (!result) {
        return Fail(result.error());
    }
    // A note about the summary does not make the export fail: it goes to standard error and the
    // status stays 0.
    if (!result->summaryNote.empty()) {
        std::cerr << "kelvara-files: " << result->summaryNote << "\n";
    }
    // The number of data records is printed as seconds, which is right as long as one record
    // covers one second.
    std::cout << result->target.string() << ": " << result->dataRecords << " s of EEG from " << result->rawFiles.size()
              << (result->rawFiles.size() == 1 ? " raw file" : " raw files") << ", " << result->annotations
              << " annotations\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A call without a command shows the usage on standard output but still returns 2; only --help
    // or -h, as the first argument, returns 0.
    if (args.empty()) {
        std::cout << kUsageText;
        return kUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsageText << HelpText();
        return 0;
    }
    const std::string& command = args[0];
    if (command == "devices") {
        // The sizes include the command name: "devices FILE" makes 2 and "devices --write JSON
        // FILE" makes 4.
        if (args.size() == 2) {
            return PrintDevices(args[1]);
        }
        if (args.size() == 4 && args[1] == "--write") {
            return WriteDevices(args[2], args[3]);
        }
        return Usage("devices takes FILE, or --write JSON FILE");
    }
    if (command == "player-data") {
        if (args.size() == 2) {
            return PrintPlayerData(args[1], std::nullopt);
        }
        if (args.size() == 4 && (args[2] == "--password" || args[2] == "-p")) {
            return PrintPlayerData(args[1], args[3]);
        }
        return Usage("player-data takes ZIP [--password PASSWORD]");
    }
    if (command == "language") {
        if (args.size() == 2) {
            return PrintLanguage(args[1]);
        }
        return Usage("language takes FILE");
    }
    if (command == "edf") {
        // Passed on without a check of the count, because the options vary in number; ExportEdf
        // checks them itself.
        return ExportEdf(args);
    }
    return Usage("unknown command \"" + command + "\"");
}

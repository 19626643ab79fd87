/*
 * Turns JSON text into a Scenario or into one reason with the file and line. Parse runs
 * JsonLineIndex first, which finds syntax errors, then builds the document and reads it through
 * Reader, a value paired with its JSON pointer. The Read functions return no errors: Fail throws a
 * Problem, which Parse catches and turns into a line number. Unknown settings are refused, while
 * absent ones keep the defaults of the structs. LoadFile adds reading the file and resolving
 * replay paths.
 */
#include "sim/scenario/ScenarioParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "sim/AttentionModelFiles.h"
#include "sim/scenario/JsonLineIndex.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr const char* kNotAScenario{"not a scenario"};

// At most this much of a text from the file is repeated in a reason.
constexpr std::size_t kMaxQuotedBytes{40};

// `text` in double quotes, cut after kMaxQuotedBytes (at a character's start) so that a reason stays one short line.
std::string Quoted(std::string_view text) {
    if (text.size() <= kMaxQuotedBytes) {
        return "\"" + std::string{text} + "\"";
    }
    // Steps back over UTF-8 continuation bytes. After 39 ASCII letters and a two-byte character,
    // byte 40 is the character's second half, so the cut moves to 39 and the character is left out
    // whole.
    std::size_t cut{kMaxQuotedBytes};
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
        --cut;
    }
    return "\"" + std::string{text.substr(0, cut)} + "...\"";
}

// A reason tied to the value at a JSON pointer.
struct Problem {
    // In the form JsonLineIndex uses for its keys, such as "/devices/1/address"; empty for the
    // whole document.
    std::string pointer;
    std::string reason;
};

// Walks the document with the pointer of the current value, so that every
// complaint names the value's place.
class Reader {
public:
    Reader(const json& value, std::string pointer) : value_{value}, pointer_{std::move(pointer)} {}

    const json& value() const { return value_; }
    const std::string& pointer() const { return pointer_; }

    [[noreturn]] void Fail(const std::string& reason) const { throw Problem{pointer_, reason}; }

    Reader Member(const char* key) const { return Reader{value_.at(key), pointer_ + "/" + key}; }
    bool Has(const char* key) const { return value_.contains(key); }

    void ExpectObject(const std::set<std::string>& allowed) const {
        if (!value_.is_object()) {
            Fail("expected an object");
        }
        // nlohmann's objects are sorted by key, so of several unknown settings the first by name
        // is reported, not the first in the file.
        for (const auto& [key, member] : value_.items()) {
            if (allowed.count(key) == 0) {
                // The complaint is tied to the unknown member rather than to the object, so the
                // reason names the line of the misspelt setting.
                Reader{member, pointer_ + "/" + key}.Fail("unknown setting " + Quoted(key));
            }
        }
    }

    std::string String() const {
        if (!value_.is_string()) {
            Fail("expected a text");
        }
        return value_.get<std::string>();
    }
    bool Bool() const {
        if (!value_.is_boolean()) {
            Fail("expected true or false");
        }
        return value_.get<bool>();
    }
    double Number(double low, double high) const {
        if (!value_.is_number()) {
            Fail("expected a number");
        }
        const double v{value_.get<double>()};
        // Written as a negation so that a NaN, for which both comparisons are false, would be
        // refused as well.
        if (!(v >= low && v <= high)) {
            Fail("expected a number from " + Short(low) + " to " + Short(high) + ", not " + Short(v));
        }
        return v;
    }
    int Integer(int low, int high) const {
        // The range check comes first, so the cast below always fits an int. 5.0 is accepted as 5,
        // and 5.5 is refused.
        const double v{Number(low, high)};
        if (std::floor(v) != v) {
            Fail("expected a whole number");
        }
        return static_cast<int>(v);
    }
    template <typename T, typename F>
    std::array<T, kChannelCount> Four(F&& element) const {
        if (!value_.is_array() || value_.size() != kChannelCount) {
            Fail("expected a list of 4 values, one per channel");
        }
        std::array<T, kChannelCount> out{};
        for (std::size_t i{0}; i < kChannelCount; ++i) {
            // Each element gets a Reader with its own index, so a bad third value is reported at
            // the place ending in "/2".
            out[i] = element(Reader{value_[i], pointer_ + "/" + std::to_string(i)});
        }
        return out;
    }

private:
    static std::string Short(double v) {
        // to_string writes six decimals: 0.05 comes as "0.050000" and is cut to "0.05". For 100
        // the zeros are stripped back to "100." and then the point goes; the point protects the
        // zeros of the whole number.
        std::string text{std::to_string(v)};
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
        return text;
    }

    // A reference into the parsed document, which Parse keeps alive while any Reader is in use.
    const json& value_;
    std::string pointer_;
};

// Starts from the state passed in, so a part that is not named keeps its value from there.
// ReadDevice passes the built-in defaults, ReadEvent the state the device has in the file.
MindState ReadMind(const Reader& r, MindState mind) {
    r.ExpectObject({"attention", "relaxation", "workload"});
    if (r.Has("attention")) {
        mind.attention = static_cast<float>(r.Member("attention").Number(0.0, 1.0));
    }
    if (r.Has("relaxation")) {
        mind.relaxation = static_cast<float>(r.Member("relaxation").Number(0.0, 1.0));
    }
    if (r.Has("workload")) {
        mind.workload = static_cast<float>(r.Member("workload").Number(0.0, 1.0));
    }
    return mind;
}

std::array<bool, kChannelCount> ReadContact(const Reader& r) {
    return r.Four<bool>([](const Reader& e) { return e.Bool(); });
}

std::array<double, kChannelCount> ReadImpedance(const Reader& r) {
    return r.Four<double>([](const Reader& e) { return e.Number(0.0, 1e9); });
}

// "XX:XX:XX:XX:XX:XX" with upper-case hexadecimal digits.
bool IsBluetoothAddress(std::string_view text) {
    // Six pairs of digits and five colons make 17 characters, with the colons at 2, 5, 8, 11 and
    // 14, where i % 3 is 2. Lower case is refused; DeviceScenario::Matches compares addresses
    // exactly.
    if (text.size() != 17) {
        return false;
    }
    for (std::size_t i{0}; i < text.size(); ++i) {
        const char ch{text[i]};
        const bool ok{i % 3 == 2 ? ch == ':' : ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))};
        if (!ok) {
            return false;
        }
    }
    return true;
}

DeviceScenario ReadDevice(const Reader& r) {
    r.ExpectObject({"kind",
                    "address",
                    "tag",
                    "generation",
                    "name",
                    "version",
                    "firmware",
                    "mcuid",
                    "battery",
                    "inRange",
                    "connectLatencySeconds",
                    "connectFailure",
                    "lossAfterSeconds",
                    "goodLink",
                    "contact",
                    "impedanceOhms",
                    "withoutContact",
                    "upsideDown",
                    "mind",
                    "ppgContact",
                    "heartRate",
                    "spo2",
                    "speedKmh",
                    "cadenceRpm",
                    "replay",
                    "seed",
                    "updateFirmware",
                    "updateFails"});
    DeviceScenario d;
    // The kind is read before the rest because the checks of the tag, the name, the version and
    // the device ID depend on it.
    if (r.Has("kind")) {
        const Reader kind{r.Member("kind")};
        const std::string k{kind.String()};
        if (k == "headband") {
            d.kind = DeviceKind::Headband;
        } else if (k == "magene") {
            d.kind = DeviceKind::Magene;
        } else {
            kind.Fail("expected \"headband\" or \"magene\", not " + Quoted(k));
        }
    }
    if (!r.Has("address")) {
        r.Fail("a device needs an \"address\"");
    }
    const Reader address{r.Member("address")};
    d.address = address.String();
    if (!IsBluetoothAddress(d.address)) {
        address.Fail("expected a Bluetooth address such as \"C4:64:E3:00:10:01\" (upper-case hexadecimal)");
    }
    if (r.Has("tag")) {
        const Reader tag{r.Member("tag")};
        d.tag = tag.String();
        const char* needed{d.kind == DeviceKind::Magene ? "MAGENE" : "TALVIK"};
        // The word may be part of a longer tag, such as "TALVIK7". Without an underscore in the
        // tag, the identifier holds exactly one, between address and tag.
        if (d.tag.find(needed) == std::string::npos || d.tag.find('_') != std::string::npos) {
            tag.Fail(std::string{"the tag must hold \""} + needed + "\" and no \"_\"");
        }
    }
    if (r.Has("generation")) {
        d.generation = r.Member("generation").Integer(1, 2);
    }
    // An absent key leaves the field empty, and that is how ApplyDeviceDefaults later knows which
    // fields to fill.
    const auto text{[&](const char* key, std::string& field) {
        if (r.Has(key)) {
            field = r.Member(key).String();
        }
    }};
    text("name", d.name);
    text("version", d.version);
    text("firmware", d.firmware);
    text("mcuid", d.mcuid);
    text("replay", d.replayFile);
    text("updateFirmware", d.updateFirmware);
    // Checks the texts the file gives; the defaults filled in later follow the same rule. For
    // generation 2, "Kelvara2" passes, but "KELVARA_V2.1" is refused because it also holds a 1.
    if (d.kind == DeviceKind::Headband) {
        const bool second{d.generation == 2};
        for (const char* key : {"name", "version"}) {
            if (!r.Has(key)) {
                continue;
            }
            const std::string& value{std::string_view{key} == "name" ? d.name : d.version};
            const bool hasTwo{value.find('2') != std::string::npos};
            const bool hasOne{value.find('1') != std::string::npos};
            if (second && (!hasTwo || hasOne)) {
                r.Member(key).Fail("a second-generation band's text must contain \"2\" and no \"1\"");
            }
            if (!second && (hasTwo || !hasOne)) {
                r.Member(key).Fail("a first-generation band's text must contain \"1\" and no \"2\"");
            }
        }
    }
    if (r.Has("mcuid")) {
        // The app takes a second-generation band's device ID from its identifier and
        // drops a first-generation ID shorter than 8 characters.
        const Reader mcuid{r.Member("mcuid")};
        if (d.kind != DeviceKind::Headband) {
            mcuid.Fail("only a first-generation headband has a device ID of its own");
        }
        if (d.generation == 2) {
            mcuid.Fail("a second-generation band's device ID is its identifier; leave \"mcuid\" out");
        }
        // all_of is true for an empty text, so it is the length check below that refuses "".
        const bool hex{std::all_of(d.mcuid.begin(), d.mcuid.end(),
                                   [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; })};
        if (d.mcuid.size() < 8 || !hex) {
            mcuid.Fail("a first-generation device ID must be at least 8 hexadecimal digits");
        }
    }
    if (r.Has("battery")) {
        d.batteryPercent = r.Member("battery").Integer(0, 100);
    }
    if (r.Has("inRange")) {
        d.inRange = r.Member("inRange").Bool();
    }
    if (r.Has("connectLatencySeconds")) {
        d.connectLatencySeconds = r.Member("connectLatencySeconds").Number(0.0, 60.0);
    }
    if (r.Has("connectFailure")) {
        d.connectFailure = r.Member("connectFailure").String();
    }
    if (r.Has("lossAfterSeconds")) {
        d.lossAfterSeconds = r.Member("lossAfterSeconds").Number(0.0, 1e6);
    }
    if (r.Has("goodLink")) {
        d.goodLink = r.Member("goodLink").Bool();
    }
    if (r.Has("contact")) {
        d.contact = ReadContact(r.Member("contact"));
    }
    if (r.Has("impedanceOhms")) {
        d.impedanceOhms = ReadImpedance(r.Member("impedanceOhms"));
    }
    if (r.Has("withoutContact")) {
        const Reader w{r.Member("withoutContact")};
        const std::string mode{w.String()};
        if (mode != "rail" && mode != "flat") {
            w.Fail("expected \"rail\" or \"flat\", not " + Quoted(mode));
        }
        d.railWithoutContact = mode == "rail";
    }
    if (r.Has("upsideDown")) {
        d.upsideDown = r.Member("upsideDown").Bool();
    }
    if (r.Has("mind")) {
        d.mind = ReadMind(r.Member("mind"), d.mind);
    }
    if (r.Has("ppgContact")) {
        d.ppgContact = r.Member("ppgContact").Bool();
    }
    if (r.Has("heartRate")) {
        d.heartRate = r.Member("heartRate").Integer(30, 220);
    }
    if (r.Has("spo2")) {
        d.spo2 = r.Member("spo2").Integer(70, 100);
    }
    if (r.Has("speedKmh")) {
        d.speedKmh = r.Member("speedKmh").Number(0.0, 120.0);
    }
    if (r.Has("cadenceRpm")) {
        d.cadenceRpm = r.Member("cadenceRpm").Number(0.0, 250.0);
    }
    if (r.Has("seed")) {
        // The range from 0 to 1000000 rules out a negative number, which the cast would turn into
        // a huge seed.
        d.seed = static_cast<std::uint32_t>(r.Member("seed").Integer(0, 1000000));
    }
    if (r.Has("updateFails")) {
        d.updateFails = r.Member("updateFails").Bool();
    }
    // Comes last, as it fills what is still empty and derives the device ID from the address and
    // tag read above.
    ApplyDeviceDefaults(d);
    return d;
}

// The scenario must already hold its devices, since the event's device is looked up in it.
TimelineEvent ReadEvent(const Reader& r, const Scenario& scenario) {
    r.ExpectObject({"at", "device", "inRange", "contact", "impedanceOhms", "upsideDown", "mind", "drop", "bluetooth"});
    TimelineEvent e;
    if (!r.Has("at")) {
        r.Fail("an event needs \"at\", its time in seconds");
    }
    e.atSeconds = r.Member("at").Number(0.0, 1e6);
    const DeviceScenario* device{nullptr};
    if (r.Has("device")) {
        const Reader d{r.Member("device")};
        e.device = d.String();
        device = scenario.Find(e.device);
        if (device == nullptr) {
            d.Fail("no device of the scenario has the address " + Quoted(e.device));
        }
    }
    // Asks whether a setting is present, not what it says, so even "drop": false needs a device.
    // The check below also guarantees that device is not null where the mind is read.
    const bool any{r.Has("inRange") || r.Has("contact") || r.Has("impedanceOhms") || r.Has("upsideDown") ||
                   r.Has("mind") || r.Has("drop")};
    if (any && device == nullptr) {
        r.Fail("a device change needs \"device\"");
    }
    if (r.Has("inRange")) {
        e.inRange = r.Member("inRange").Bool();
    }
    if (r.Has("contact")) {
        e.contact = ReadContact(r.Member("contact"));
    }
    if (r.Has("impedanceOhms")) {
        e.impedanceOhms = ReadImpedance(r.Member("impedanceOhms"));
    }
    if (r.Has("upsideDown")) {
        e.upsideDown = r.Member("upsideDown").Bool();
    }
    if (r.Has("mind")) {
        // The start is the device's state in the file, not what an earlier event left. If one
        // event sets the workload and a later one only the relaxation, the later one brings the
        // workload back to the file's value, because SetMind replaces the whole state.
        e.mind = ReadMind(r.Member("mind"), device->mind);
    }
    if (r.Has("drop")) {
        e.drop = r.Member("drop").Bool();
    }
    // Concerns the phone, so it is accepted without a device.
    if (r.Has("bluetooth")) {
        e.bluetooth = r.Member("bluetooth").Bool();
    }
    return e;
}

Scenario ReadScenario(const Reader& r) {
    const std::set<std::string> settings{"name",    "phoneBluetoothVersion",    "bluetoothPermission",
                                         "mainsHz", "advertiseIntervalSeconds", "devices",
                                         "timeline"};
    if (!r.value().is_object()) {
        r.Fail(std::string{kNotAScenario} + " (a scenario is a JSON object)");
    }
    // Tells a foreign file from a misspelt setting. {"mainHz": 50} alone is not a scenario, while
    // {"name": "x", "mainHz": 50} gets as far as ExpectObject, which names the unknown setting. An
    // empty object passes and gives a scenario of defaults without devices.
    const bool anySetting{std::any_of(r.value().items().begin(), r.value().items().end(),
                                      [&settings](const auto& item) { return settings.count(item.key()) > 0; })};
    if (!r.value().empty() && !anySetting) {
        r.Fail(std::string{kNotAScenario} + " (none of its settings is one of a scenario's)");
    }
    r.ExpectObject(settings);
    Scenario s;
    if (r.Has("name")) {
        s.name = r.Member("name").String();
    }
    if (r.Has("phoneBluetoothVersion")) {
        s.phoneBluetoothVersion = r.Member("phoneBluetoothVersion").String();
    }
    if (r.Has("bluetoothPermission")) {
        s.bluetoothPermission = r.Member("bluetoothPermission").Bool();
    }
    if (r.Has("mainsHz")) {
        const Reader mains{r.Member("mainsHz")};
        s.mainsHz = mains.Number(0.0, 100.0);
        // Both values are exact in a double, so comparing with != is sound; 55 passes the range
        // above and fails here.
        if (s.mainsHz != 50.0 && s.mainsHz != 60.0) {
            mains.Fail("expected 50 or 60");
        }
    }
    if (r.Has("advertiseIntervalSeconds")) {
        s.advertiseIntervalSeconds = r.Member("advertiseIntervalSeconds").Number(0.05, 60.0);
    }
    if (r.Has("devices")) {
        const Reader devices{r.Member("devices")};
        if (!devices.value().is_array()) {
            devices.Fail("expected a list of devices");
        }
        for (std::size_t i{0}; i < devices.value().size(); ++i) {
            const Reader device{devices.value()[i], devices.pointer() + "/" + std::to_string(i)};
            DeviceScenario d{ReadDevice(device)};
            // The device is compared with those before it and added afterwards, so of two equal
            // addresses the second one is reported.
            if (s.Find(d.address) != nullptr) {
                device.Member("address").Fail("the address " + Quoted(d.address) + " is used twice");
            }
            s.devices.push_back(std::move(d));
        }
    }
    // Read after the devices wherever it stands in the file, because ReadEvent resolves device
    // names in s. The events keep the file's order and are not sorted by time.
    if (r.Has("timeline")) {
        const Reader timeline{r.Member("timeline")};
        if (!timeline.value().is_array()) {
            timeline.Fail("expected a list of events");
        }
        for (std::size_t i{0}; i < timeline.value().size(); ++i) {
            s.timeline.push_back(
                ReadEvent(Reader{timeline.value()[i], timeline.pointer() + "/" + std::to_string(i)}, s));
        }
    }
    return s;
}

}  // namespace

runtime::Result<Scenario> ScenarioParser::Parse(std::string_view text, const std::string& fileLabel) {
    // Declared outside the try block so that the handler for Problem can still look up lines.
    const JsonLineIndex lines{text};
    if (const auto& fault{lines.fault()}) {
        return runtime::Error{fileLabel + ":" + std::to_string(fault->line) + ": " + kNotAScenario + " (" +
                              fault->reason + ")"};
    }
    try {
        // Initialised with = on purpose: braces around a json value can make a list of one element
        // out of it.
        const json document = json::parse(text.begin(), text.end());
        Scenario scenario{ReadScenario(Reader{document, ""})};
        scenario.file = fileLabel;
        return scenario;
    } catch (const Problem& problem) {
        return runtime::Error{fileLabel + ":" + std::to_string(lines.LineOf(problem.pointer)) + ": " + problem.reason};
    } catch (const json::exception& e) {
        // The line index has read the text already, so nothing should be left for the parser to refuse; its
        // reason still never quotes the file.
        return runtime::Error{fileLabel + ":1: " + kNotAScenario + " (" + std::string{e.what()}.substr(0, 80) + ")"};
    }
}

runtime::Result<Scenario> ScenarioParser::LoadFile(const std::filesystem::path& path) {
    auto text{ReadTextFile(path, kMaxFileBytes)};
    if (!text) {
        return runtime::Error{text.error()};
    }
    auto scenario{Parse(*text, path.string())};
    if (scenario && !scenario->devices.empty()) {
        // A replay file is named relative to the scenario's own folder.
        for (DeviceScenario& device : scenario->devices) {
            // For "scenarios/day.json", the replay "rec/a.csv" becomes "scenarios/rec/a.csv"; an
            // absolute path stays. An empty path counts as relative too, so without the first test
            // a device with no replay would get the folder as its recording.
            if (!device.replayFile.empty() && std::filesystem::path{device.replayFile}.is_relative()) {
                device.replayFile = (path.parent_path() / device.replayFile).string();
            }
        }
    }
    return scenario;
}

}  // namespace sim

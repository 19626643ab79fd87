/*
 * Keeps preferences in memory and maps them to a text file with a header line and one
 * tab-separated line per entry. Find, Set, Erase, Clear and Save first call EnsureLoaded, which
 * reads the file once and parses it line by line, keeping the entries that read and reporting the
 * rest. Changes stay in memory until Save writes the whole file. Throughout, fileBytes_ tracks the
 * size Serialize would produce, which lets Set refuse an entry that would outgrow the file limit.
 */
#include "engine/core/PreferencesStore.h"

#include <charconv>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "runtime/WholeFile.h"

namespace engine {

namespace {

constexpr std::string_view kHeader = "kelvara-prefs 1";

// Raw tabs separate fields and raw line feeds end entries, so neither may appear inside a key or
// text. Doubling the backslash keeps the result reversible: a backslash followed by the letter t
// is not read back as a tab.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Inverse of Escape. Fails on a backslash at the end or before an unknown letter, and `out` then
// holds just the part decoded so far.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) {
            return false;
        }
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// One entry's line, as Serialize writes it.
std::string EntryLine(std::string_view key, const PreferencesStore::Value& value) {
    if (const int* number = std::get_if<int>(&value)) {
        // The key volume with 7 gives 11 bytes: kind, tab, six letters, tab, digit, line feed.
        return "i\t" + Escape(key) + "\t" + std::to_string(*number) + "\n";
    }
    return "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
}

// The reason a line of the file does not read, or empty when it does (and then `key` and `value` hold it).
std::string ReadLine(std::string_view line, std::string& key, PreferencesStore::Value& value) {
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    // The kind is exactly one character, so the first tab must be at index 1. For volume with 7
    // the second tab is at 8, the key is the 6 characters from index 2, and the value starts at 9.
    if (tab1 != 1 || tab2 == std::string_view::npos) {
        return "not a kind, a key and a value separated by tabs";
    }
    if (!Unescape(line.substr(2, tab2 - 2), key)) {
        return "the key holds a broken escape";
    }
    // Checked after unescaping, so an escaped tab or line break in a key is refused just as Set
    // would refuse it.
    if (auto valid = PreferencesStore::CheckKey(key); !valid) {
        return valid.error();
    }
    const std::string_view raw = line.substr(tab2 + 1);
    if (line[0] == 'i') {
        int number = 0;
        const auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
        // from_chars stops at the first character it cannot use, so 12x parses as 12; comparing
        // `ptr` with the end rejects it. A number outside the range of int sets `ec`.
        if (ec != std::errc{} || ptr != raw.data() + raw.size() || raw.empty()) {
            return "the value is not a whole number";
        }
        value = number;
        return {};
    }
    if (line[0] == 's') {
        std::string text;
        if (!Unescape(raw, text)) {
            return "the text holds a broken escape";
        }
        value = std::move(text);
        return {};
    }
    return "unknown kind of entry";
}

// At most this many dropped lines are named in the log; a file of garbage would otherwise flood it.
constexpr std::size_t kMaxNamedDrops = 10;

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file) : file_{std::move(file)} {}

void PreferencesStore::SetFile(std::filesystem::path file) {
    // The same path keeps the loaded values and any unsaved changes. A different path discards
    // both without saving, and the next access loads the new file.
    if (file == file_) {
        return;
    }
    file_ = std::move(file);
    values_.clear();
    fileBytes_ = 0;
    loaded_ = false;
    dirty_ = false;
}

runtime::Result<void> PreferencesStore::CheckKey(std::string_view key) {
    if (key.empty()) {
        return runtime::Error{"the key is empty"};
    }
    if (key.size() > kMaxKeyBytes) {
        return runtime::Error{"the key is longer than " + std::to_string(kMaxKeyBytes) + " bytes"};
    }
    // The explicit length of 4 keeps the NUL in the set; built from the bare literal, the view
    // would end before it.
    if (key.find_first_of(std::string_view{"\t\n\r\0", 4}) != std::string_view::npos) {
        return runtime::Error{"the key holds a tab, a line break or a NUL"};
    }
    return runtime::Ok();
}

std::string PreferencesStore::Serialize(const Values& values) {
    std::string text{kHeader};
    text += '\n';
    for (const auto& [key, value] : values) {
        text += EntryLine(key, value);
    }
    return text;
}

PreferencesStore::ParseReport PreferencesStore::Parse(std::string_view text) {
    ParseReport report;
    if (text.empty()) {
        report.dropped.emplace_back("the file is empty");
        return report;
    }
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        ++lineNumber;
        const std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Advanced before any `continue` below, so a dropped line cannot stall the loop.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        const auto drop = [&](const std::string& why) {
            report.dropped.push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (end == std::string_view::npos) {
            // Every line the writer makes ends with a line end: a line without one was cut short.
            drop("cut short (no line end)");
            // Dropped even if it would read: a value of 1 may be what is left of 10.
            break;
        }
        // The writer escapes every carriage return, so a raw one at the end comes from an editor's line ends.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (lineNumber == 1) {
            // A wrong header is reported, but the lines after it are still read as entries.
            if (line != kHeader) {
                drop("not the header \"" + std::string{kHeader} + "\"");
            }
            continue;
        }
        std::string key;
        Value value;
        if (const std::string why = ReadLine(line, key, value); !why.empty()) {
            drop(why);
            continue;
        }
        if (!report.values.emplace(std::move(key), std::move(value)).second) {
            drop("the key is repeated (the first entry is kept)");
        }
    }
    return report;
}

// `values` receives the entries that read even when the result is false.
bool PreferencesStore::Parse(std::string_view text, Values& values) {
    ParseReport report = Parse(text);
    values = std::move(report.values);
    return report.dropped.empty();
}

void PreferencesStore::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    // Set before reading, so a file that fails is not read and logged again on each access.
    loaded_ = true;
    values_.clear();
    // An empty store still counts its header line, 16 bytes with the line feed.
    fileBytes_ = Serialize(values_).size();
    if (file_.empty()) {
        return;
    }
    runtime::WholeFile::Failure failure{runtime::WholeFile::Failure::None};
    auto text = runtime::WholeFile::Read(file_, kMaxFileBytes, &failure);
    if (!text) {
        using Failure = runtime::WholeFile::Failure;
        // No file yet is an ordinary start with defaults, so nothing is logged.
        if (failure == Failure::Missing) {
            return;
        }
        std::string kept;
        if (failure == Failure::TooLarge || failure == Failure::Unreadable) {
            // Moved aside rather than lost to the next save; a folder or a device is left where it is.
            std::filesystem::path aside{file_};
            aside += kDamagedSuffix;
            std::error_code ec;
            std::filesystem::rename(file_, aside, ec);
            kept = ec ? "; it could not be moved aside: " + ec.message() : "; it was moved to '" + aside.string() + "'";
        }
        Log::Error("Preferences file cannot be read: " + text.error() + kept + "; using defaults");
        return;
    }
    ParseReport report = Parse(*text);
    values_ = std::move(report.values);
    // Measured from the entries rather than from the text read, because dropped lines and stray
    // carriage returns will not be written back.
    fileBytes_ = Serialize(values_).size();
    if (!report.dropped.empty()) {
        KeepDamaged(report, *text);
        // The next save writes the entries that were kept, so the damage is reported once.
        dirty_ = true;
    }
}

// Needs values_ filled already, since the log line counts the kept entries. It writes a copy of
// the text beside the file and leaves the original in place. With 13 dropped lines, 10 are named
// and the log adds "and 3 more lines".
void PreferencesStore::KeepDamaged(const ParseReport& report, std::string_view text) {
    std::string reasons;
    for (std::size_t i = 0; i < report.dropped.size() && i < kMaxNamedDrops; ++i) {
        reasons += (i == 0 ? "" : "; ") + report.dropped[i];
    }
    if (report.dropped.size() > kMaxNamedDrops) {
        reasons += "; and " + std::to_string(report.dropped.size() - kMaxNamedDrops) + " more lines";
    }
    std::filesystem::path aside{file_};
    aside += kDamagedSuffix;
    auto written = AtomicFile::Write(aside, text);
    const std::string kept = written ? "the damaged file is kept as '" + aside.string() + "'"
                                     : "the damaged file could not be kept: " + written.error();
    Log::Error("Preferences file '" + file_.string() + "' is damaged: kept " + std::to_string(values_.size()) +
               " entries, dropped " + reasons + "; " + kept);
}

// The pointer leads into values_, so it must not be held across an Erase of that key, a Clear or a
// SetFile.
const PreferencesStore::Value* PreferencesStore::Find(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

// All checks come before the first change, so a refused entry leaves the values and the byte count
// as they were.
runtime::Result<void> PreferencesStore::Set(std::string_view key, Value value) {
    if (auto valid = CheckKey(key); !valid) {
        return valid;
    }
    if (const std::string* text = std::get_if<std::string>(&value); text != nullptr && text->size() > kMaxTextBytes) {
        return runtime::Error{"the text is longer than " + std::to_string(kMaxTextBytes) + " bytes"};
    }
    EnsureLoaded();
    auto it = values_.find(key);
    const std::size_t oldBytes = it != values_.end() ? EntryLine(key, it->second).size() : 0;
    const std::size_t newBytes = EntryLine(key, value).size();
    // Replacing an entry swaps its bytes: with volume as the sole entry, going from 7 to 10 takes
    // 27 - 11 + 12 = 28. The old line is already part of fileBytes_, so the unsigned subtraction
    // cannot wrap.
    if (fileBytes_ - oldBytes + newBytes > kMaxFileBytes) {
        return runtime::Error{"the preferences would be larger than the " + std::to_string(kMaxFileBytes) +
                              " bytes their file may hold"};
    }
    fileBytes_ = fileBytes_ - oldBytes + newBytes;
    if (it != values_.end()) {
        // Storing an equal value does not mark the store as changed.
        if (it->second != value) {
            it->second = std::move(value);
            dirty_ = true;
        }
        return runtime::Ok();
    }
    values_.emplace(std::string{key}, std::move(value));
    dirty_ = true;
    return runtime::Ok();
}

bool PreferencesStore::Erase(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    // Must come before the erase, which invalidates the iterator this line reads through.
    fileBytes_ -= EntryLine(it->first, it->second).size();
    values_.erase(it);
    dirty_ = true;
    return true;
}

void PreferencesStore::Clear() {
    EnsureLoaded();
    if (!values_.empty()) {
        values_.clear();
        fileBytes_ = Serialize(values_).size();
        dirty_ = true;
    }
}

bool PreferencesStore::Save() {
    EnsureLoaded();
    if (file_.empty()) {
        Log::Error("Preferences cannot be saved: there is no data folder");
        return false;
    }
    // Writes whether or not dirty_ is set. The flag is cleared after a successful write, so a
    // failed save leaves the changes marked as unsaved.
    auto written = AtomicFile::Write(file_, Serialize(values_));
    if (!written) {
        Log::Error("Preferences cannot be saved: " + written.error());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine

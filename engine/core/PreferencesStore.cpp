#include "engine/core/PreferencesStore.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::string_view kHeader = "kelvara-prefs 1";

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

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file) : file_{std::move(file)} {}

void PreferencesStore::SetFile(std::filesystem::path file) {
    if (file == file_) {
        return;
    }
    file_ = std::move(file);
    values_.clear();
    loaded_ = false;
    dirty_ = false;
}

std::string PreferencesStore::Serialize(const std::map<std::string, Value, std::less<>>& values) {
    std::string text{kHeader};
    text += '\n';
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            text += "i\t" + Escape(key) + "\t" + std::to_string(*number) + "\n";
        } else {
            text += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
        }
    }
    return text;
}

bool PreferencesStore::Parse(std::string_view text, std::map<std::string, Value, std::less<>>& values) {
    values.clear();
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            // Every line the writer makes ends with a newline: a missing one means a cut file.
            return false;
        }
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kHeader) {
                return false;
            }
            first = false;
            continue;
        }
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab1 != 1 || tab2 == std::string_view::npos) {
            return false;
        }
        std::string key;
        if (!Unescape(line.substr(2, tab2 - 2), key) || key.empty()) {
            return false;
        }
        const std::string_view raw = line.substr(tab2 + 1);
        if (line[0] == 'i') {
            int number = 0;
            const auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
            if (ec != std::errc{} || ptr != raw.data() + raw.size() || raw.empty()) {
                return false;
            }
            values[key] = number;
        } else if (line[0] == 's') {
            std::string value;
            if (!Unescape(raw, value)) {
                return false;
            }
            values[key] = std::move(value);
        } else {
            return false;
        }
    }
    return !first;
}

void PreferencesStore::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    values_.clear();
    std::error_code ec;
    if (file_.empty() || !std::filesystem::exists(file_, ec)) {
        return;
    }
    std::ifstream in{file_, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error("Preferences file '" + file_.string() + "' cannot be read; using defaults");
        return;
    }
    if (!Parse(text.str(), values_)) {
        values_.clear();
        Log::Error("Preferences file '" + file_.string() + "' is corrupt; using defaults");
        // The next Save replaces the corrupt file.
        dirty_ = true;
    }
}

const PreferencesStore::Value* PreferencesStore::Find(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    return it != values_.end() ? &it->second : nullptr;
}

void PreferencesStore::Set(std::string_view key, Value value) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second != value) {
            it->second = std::move(value);
            dirty_ = true;
        }
        return;
    }
    values_.emplace(std::string{key}, std::move(value));
    dirty_ = true;
}

bool PreferencesStore::Erase(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    values_.erase(it);
    dirty_ = true;
    return true;
}

void PreferencesStore::Clear() {
    EnsureLoaded();
    if (!values_.empty()) {
        values_.clear();
        dirty_ = true;
    }
}

bool PreferencesStore::Save() {
    EnsureLoaded();
    if (file_.empty()) {
        Log::Error("Preferences cannot be saved: there is no data folder");
        return false;
    }
    auto written = AtomicFile::Write(file_, Serialize(values_));
    if (!written) {
        Log::Error("Preferences cannot be saved: " + written.error());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine

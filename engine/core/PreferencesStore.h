#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The preferences behind PlayerPrefs: a map of keys to integers or texts, loaded from and saved to one text file.
// File format, one entry per line after the header line "kelvara-prefs 1":
//   i <key> <value>     an integer
//   s <key> <value>     a text
// with key and text escaped (\\, \t, \n, \r as backslash sequences) and fields separated by one tab.
// Owned by the Engine. Main thread only.
class PreferencesStore {
public:
    using Value = std::variant<int, std::string>;

    // The file is read when first needed (the data folder may be set after the engine was made).
    explicit PreferencesStore(std::filesystem::path file = {});

    void SetFile(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

    const Value* Find(std::string_view key);
    void Set(std::string_view key, Value value);
    bool Erase(std::string_view key);
    void Clear();
    bool Save();
    bool dirty() const { return dirty_; }

    // The file text of `values`, and its parser (false for a corrupt text).
    static std::string Serialize(const std::map<std::string, Value, std::less<>>& values);
    static bool Parse(std::string_view text, std::map<std::string, Value, std::less<>>& values);

private:
    void EnsureLoaded();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool loaded_{false};
    bool dirty_{false};
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/Result.h"

namespace engine {

// The preferences behind PlayerPrefs: a map of keys to integers or texts, loaded from and saved to one text file.
// File format, one entry per line after the header line "kelvara-prefs 1":
//   i <key> <value>     an integer
//   s <key> <value>     a text
// with key and text escaped (\\, \t, \n, \r as backslash sequences) and fields separated by one tab.
//
// A damaged file loses only its damaged lines: every line that still reads is kept, the file as it was is kept
// beside it as "<file>.bad", and the log names each dropped line and why. The store refuses what its reader
// would refuse (an empty key, one with a tab or a line break, an entry that would make the file larger than
// the reader takes), so a saved file always reads back whole. Owned by the Engine. Main thread only.
class PreferencesStore {
public:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // The reader takes files up to this size; a few hundred preferences fill a few kilobytes.
    static constexpr std::size_t kMaxFileBytes{1u << 20};
    static constexpr std::size_t kMaxKeyBytes{256};
    static constexpr std::size_t kMaxTextBytes{64u << 10};
    // The damaged file is kept under the file's name with this ending.
    static constexpr std::string_view kDamagedSuffix{".bad"};

    // The file is read when first needed (the data folder may be set after the engine was made).
    explicit PreferencesStore(std::filesystem::path file = {});

    void SetFile(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

    const Value* Find(std::string_view key);
    // Refuses (and changes nothing) an invalid key, an over-long text, or an entry that would make the file
    // larger than kMaxFileBytes.
    runtime::Result<void> Set(std::string_view key, Value value);
    bool Erase(std::string_view key);
    void Clear();
    bool Save();
    bool dirty() const { return dirty_; }

    // Why `key` cannot be stored, or success: it must be 1 to kMaxKeyBytes bytes without a tab, a line break
    // or a NUL.
    static runtime::Result<void> CheckKey(std::string_view key);

    // What the reader made of a file's text: the entries that read, and one reason per line it dropped
    // ("line 3: the value is not a whole number"). No reasons means the text was whole.
    struct ParseReport {
        Values values;
        std::vector<std::string> dropped;
    };
    // The file text of `values`, and its reader.
    static std::string Serialize(const Values& values);
    static ParseReport Parse(std::string_view text);
    // The same, for callers that only ask whether the text was whole: `values` holds the entries that read.
    static bool Parse(std::string_view text, Values& values);

private:
    void EnsureLoaded();
    void KeepDamaged(const ParseReport& report, std::string_view text);

    std::filesystem::path file_;
    Values values_;
    // The length of Serialize(values_), kept up to date so that Set can refuse what the reader would.
    std::size_t fileBytes_{0};
    bool loaded_{false};
    bool dirty_{false};
};

}  // namespace engine

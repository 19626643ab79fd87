#pragma once

#include <string>
#include <string_view>

#include "runtime/Result.h"

namespace engine {

// Stored preferences of the current Engine: integers (and texts) by key, kept in the file "prefs.txt" in the data
// folder. Read on first use; written atomically by Save, when the application is paused and when it quits.
// A damaged file keeps every entry that still reads (the damaged file is kept as "prefs.txt.bad" and the log
// names what was dropped); a file that cannot be read at all is logged and replaced by defaults. Main thread
// only.
class PlayerPrefs {
public:
    static constexpr const char* kFileName = "prefs.txt";

    static int GetInt(std::string_view key, int defaultValue = 0);
    // A key the file could not hold (empty, with a tab or a line break, too long) is refused with a log line and
    // false, and nothing changes, so that the next start reads back everything that was saved.
    static bool SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // Refuses as SetInt does, and a text longer than the file takes.
    static bool SetString(std::string_view key, std::string_view value);
    // The same, with the reason of a refusal instead of a log line.
    static runtime::Result<void> TrySetInt(std::string_view key, int value);
    static runtime::Result<void> TrySetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // Whether the key holds a text (rather than an integer).
    static bool HasString(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file now; false (and a log line) when it cannot be written.
    static bool Save();
};

}  // namespace engine

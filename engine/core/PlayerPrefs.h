#pragma once

#include <string>
#include <string_view>

namespace engine {

// Stored preferences of the current Engine: integers (and texts) by key, kept in the file "prefs.txt" in the data
// folder. Read on first use; written atomically by Save, when the application is paused and when it quits.
// A file that cannot be read is logged and replaced by defaults. Main thread only.
class PlayerPrefs {
public:
    static constexpr const char* kFileName = "prefs.txt";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file now; false (and a log line) when it cannot be written.
    static bool Save();
};

}  // namespace engine

#pragma once

// The app recording sessions through the real dashboard, as a separate process on the virtual clock: the stored
// build variant that records raw EEG, the first-generation band paired and its card's "Open dashboard" (which
// starts the live feed and the session), the recorder's driver state, and the Python reader of the sessions
// folder (scripts/check-session-files.py with /usr/bin/python3).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/DevicesApp.h"
#include "tests/e2e/FileChecks.h"
#include "tests/support/SourceTree.h"

namespace e2e {

constexpr const char* kRecorder{"Canvas/EEGRecorder"};
constexpr const char* kSavingIndicator{"Canvas/savingOngoingUI"};
constexpr const char* kLiveFeedButton{"Canvas/DashboardPanel/TitleBar/liveFeedButton"};

// A data folder whose stored build variant records raw EEG (before the app first starts).
inline void RecordRawEEG(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    std::ofstream{dataDir / "prefs.txt"} << "kelvara-prefs 1\ni\tSPECIAL_VERSION_INDEX\t1\n";
}

inline nlohmann::json Recorder(DevicesApp& app) { return app.State(kRecorder); }

// The English text of one of the recorder's pop-ups, read from its table.
inline std::string RecorderEnglish(const std::string& key) {
    std::ifstream in{testsupport::AssetsDir() / "text" / "RecorderPopupText" / "EN.csv"};
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key + ",")) {
            std::string text{line.substr(key.size() + 1)};
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
                text = text.substr(1, text.size() - 2);
            }
            return text;
        }
    }
    return key;
}

// The devices page, the band paired (or, when it is saved already, reconnected), then its dashboard: recording.
inline void OpenDashboard(DevicesApp& app, bool pair = true) {
    app.OpenDevicesPage();
    if (pair) {
        ASSERT_NO_FATAL_FAILURE(app.AddBand(kFirstGeneration));
    }
    ASSERT_TRUE(app.AdvanceUntil(
        [&] { return app.State(app.SavedCard(kFirstGeneration)).value("status", "") == "CONNECTED"; }, 20.0))
        << "the band is not connected";
    app.Advance(1.0);
    app.Tap(app.SavedCard(kFirstGeneration) + "/Details/openDashboardButton");
    ASSERT_TRUE(app.AdvanceUntil([&] { return Recorder(app).value("Recording", false); }, 5.0)) << Recorder(app).dump();
}

// The live-feed button ends the session; the save over frames runs behind the saving indicator.
inline void EndSession(DevicesApp& app) {
    app.Tap(kLiveFeedButton);
    ASSERT_TRUE(app.AdvanceUntil([&] { return !Recorder(app).value("saving", true); }, 3.0)) << Recorder(app).dump();
}

inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator{folder, error}) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the Python reader says of the folder, and whether it read every file.
struct PythonCheck {
    bool ok{false};
    std::string output;
};

inline PythonCheck CheckWithPython(const std::filesystem::path& sessions, const std::string& flags = {}) {
    const std::string command{"/usr/bin/python3 " +
                              (testsupport::SourceDir() / "scripts" / "check-session-files.py").string() + " " +
                              sessions.string() + " " + flags + " 2>&1"};
    PythonCheck check;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            check.output += buffer;
        }
        check.ok = pclose(pipe) == 0;
    }
    return check;
}

inline std::size_t LineCount(const std::filesystem::path& file) {
    const std::string text{ReadFile(file)};
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace e2e

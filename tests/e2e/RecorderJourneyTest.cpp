// Sessions recorded through the real dashboard, with the app as a separate process on the virtual clock: a short
// session's two files and its summary, the saving indicator, an hour's raw EEG split into numbered files, the 21st
// session pruning the oldest with its raw files, quitting while recording, and Python reading every file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/RecorderApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in{file};
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Stamp(const std::string& sessionFile) {
    const std::string name{fs::path{sessionFile}.filename().string()};
    return name.substr(0, name.size() - std::string{"_Session.csv"}.size());
}

TEST(RecorderJourneyTest, AShortSessionLeavesTheSessionFileWithItsSummaryAndTheUnnumberedRawFile) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        const fs::path data{temp.path() / "data"};
        RecordRawEEG(data);
        DevicesApp app{data, DevicesApp::Options::On(device)};
        ASSERT_TRUE(app.started());
        ASSERT_NO_FATAL_FAILURE(OpenDashboard(app));
        const std::string session{Recorder(app).value("currentFileHandled", "")};
        EXPECT_TRUE(Recorder(app).value("isRecordingRawEEG", false));
        app.Advance(10.0);
        // Rows reach the files while the session runs.
        EXPECT_GE(LineCount(session), 10U);
        EXPECT_GE(LineCount(data / "Sessions" / (Stamp(session) + "_RawEEG_File1.csv")), 10U);

        app.Tap(kLiveFeedButton);
        EXPECT_TRUE(Recorder(app).value("saving", false));
        EXPECT_FALSE(Recorder(app).value("Recording", true));
        EXPECT_TRUE(app.Active(kSavingIndicator));
        app.Call(json{{"cmd", "frames"}, {"count", 4}});
        ASSERT_NO_FATAL_FAILURE(app.Screenshot(std::string{"recorder-saving-"} + device + ".png"));
        ASSERT_TRUE(app.AdvanceUntil([&] { return !Recorder(app).value("saving", true); }, 3.0));
        EXPECT_FALSE(app.Active(kSavingIndicator));

        const std::string stamp{Stamp(session)};
        EXPECT_EQ(FileNames(data / "Sessions"),
                  (std::vector<std::string>{stamp + "_RawEEG.csv", stamp + "_Session.csv"}));
        const std::vector<std::string> lines{Lines(session)};
        ASSERT_GE(lines.size(), 18U);
        // The save over frames: times with tenths, the duration with one decimal.
        const std::regex time{R"(\d\d:\d\d:\d\d\.\d)"};
        for (std::size_t i = 1; i <= 4; ++i) {
            const std::string value{lines[i].substr(lines[i].find(": ") + 2)};
            EXPECT_TRUE(std::regex_match(value, time)) << lines[i];
        }
        EXPECT_TRUE(std::regex_match(lines[5], std::regex{R"(Duration: 00:00:\d\d\.\d)"})) << lines[5];
        EXPECT_EQ(lines[16], "EEG Values:");
        const PythonCheck python{CheckWithPython(data / "Sessions")};
        EXPECT_TRUE(python.ok) << python.output;
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(RecorderJourneyTest, AnHourOfRawEEGGoesIntoNumberedFilesOf3600Rows) {
#if defined(__SANITIZE_ADDRESS__)
    // An hour of frames takes longer than a test may under the address sanitizer; the normal build runs it.
    GTEST_SKIP() << "an hour of the running app is too slow under the address sanitizer";
#endif
    const testsupport::TempDir temp;
    const fs::path data{temp.path() / "data"};
    RecordRawEEG(data);
    DevicesApp app{data};
    ASSERT_NO_FATAL_FAILURE(OpenDashboard(app));
    const std::string stamp{Stamp(Recorder(app).value("currentFileHandled", ""))};
    // An hour and five seconds, a minute per command (each answers within the driver's time-out).
    for (int minute = 0; minute < 60; ++minute) {
        app.Advance(60.0);
    }
    app.Advance(5.0);
    EXPECT_EQ(Recorder(app).value("raweegSplitCount", 0), 1);
    ASSERT_NO_FATAL_FAILURE(EndSession(app));
    const fs::path sessions{data / "Sessions"};
    EXPECT_EQ(FileNames(sessions), (std::vector<std::string>{stamp + "_RawEEG_File1.csv", stamp + "_RawEEG_File2.csv",
                                                             stamp + "_Session.csv"}));
    EXPECT_EQ(LineCount(sessions / (stamp + "_RawEEG_File1.csv")), 3601U);
    const PythonCheck python{CheckWithPython(sessions)};
    EXPECT_TRUE(python.ok) << python.output;
    EXPECT_NE(python.output.find("\"rawFiles\": 2"), std::string::npos) << python.output;
}

TEST(RecorderJourneyTest, The21stSessionDeletesTheOldestSessionAndAllItsRawFiles) {
    const testsupport::TempDir temp;
    const fs::path data{temp.path() / "data"};
    RecordRawEEG(data);
    const fs::path sessions{data / "Sessions"};
    fs::create_directories(sessions);
    // Twenty saved sessions of an earlier day (the oldest with two raw files), then one more recorded.
    for (int n = 0; n < 20; ++n) {
        const std::string stamp{"20250301T09" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "00"};
        std::ofstream{sessions / (stamp + "_Session.csv")} << "Date: 2025-03-01\n";
        std::ofstream{sessions / (stamp + "_RawEEG.csv")} << "Time,EEG data (1 = 0.61microvolt)\n";
    }
    std::ofstream{sessions / "20250301T090000_RawEEG_File2.csv"} << "Time,EEG data (1 = 0.61microvolt)\n";
    DevicesApp app{data};
    ASSERT_NO_FATAL_FAILURE(OpenDashboard(app));
    app.Advance(3.0);
    ASSERT_NO_FATAL_FAILURE(EndSession(app));
    EXPECT_FALSE(fs::exists(sessions / "20250301T090000_Session.csv"));
    EXPECT_FALSE(fs::exists(sessions / "20250301T090000_RawEEG.csv"));
    EXPECT_FALSE(fs::exists(sessions / "20250301T090000_RawEEG_File2.csv"));
    EXPECT_TRUE(fs::exists(sessions / "20250301T090100_Session.csv"));
    int sessionFiles{0};
    for (const std::string& name : FileNames(sessions)) {
        sessionFiles += name.ends_with("_Session.csv") ? 1 : 0;
    }
    EXPECT_EQ(sessionFiles, 20);
    EXPECT_NE(app.Stderr().find((sessions / "20250301T090000_RawEEG_File2.csv").string()), std::string::npos);
}

// Quitting closes the dashboard, which ends the session as leaving it does (the save over frames, with tenths);
// the recorder then finishes that save within the quit instead of over the frames that no longer come.
TEST(RecorderJourneyTest, QuittingWhileRecordingFinishesTheSessionsSaveWithinTheQuit) {
    const testsupport::TempDir temp;
    const fs::path data{temp.path() / "data"};
    DevicesApp app{data};
    ASSERT_NO_FATAL_FAILURE(OpenDashboard(app));
    const std::string session{Recorder(app).value("currentFileHandled", "")};
    EXPECT_FALSE(Recorder(app).value("isRecordingRawEEG", true)) << "the baseline build records no raw EEG";
    app.Advance(4.0);
    EXPECT_EQ(app.Quit(), 0);
    const std::vector<std::string> lines{Lines(session)};
    ASSERT_GE(lines.size(), 18U);
    EXPECT_TRUE(std::regex_match(lines[3], std::regex{R"(Time of first data: \d\d:\d\d:\d\d\.\d)"})) << lines[3];
    EXPECT_TRUE(std::regex_match(lines[5], std::regex{R"(Duration: 00:00:0\d\.\d)"})) << lines[5];
    EXPECT_EQ(lines[16], "EEG Values:");
    EXPECT_EQ(FileNames(data / "Sessions").size(), 1U);
    const PythonCheck python{CheckWithPython(data / "Sessions")};
    EXPECT_TRUE(python.ok) << python.output;
}

}  // namespace
}  // namespace e2e

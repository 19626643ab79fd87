/*
 * Checks the upkeep of a folder of recorded sessions: listing them oldest first, deleting the
 * oldest beyond a limit, and finishing those that a crash left without a summary. The tests write
 * small files whose names carry a chosen minute, call the folder functions, then compare what is
 * left on disk, the returned counts and the captured log. The recovery tests build on the same
 * fixture and add rows in the session format. The last test covers the time parser for the rows'
 * first field.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "recording/session/SessionFolder.h"
#include "recording/session/SessionFormat.h"
#include "recording/session/SessionSave.h"
#include "tests/recording/session/SessionTestFiles.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

namespace fs = std::filesystem;
using sessiontest::WriteText;
using testsupport::ReadFile;

bool HasBirthTime(const fs::path& path) {
    struct statx info {};
    // A successful call is not enough: statx may succeed on a file system that keeps no birth
    // time, and then leaves the bit out of the returned mask.
    return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME) != 0;
}

// "20250314T0900NN_Session.csv" for minute n, so names sort as their stamps do.
std::string Stamp(int n) {
    // The number may have at most two digits. With three, the unsigned subtraction below would
    // wrap round and ask for an impossibly long padding. Minute 7 gives 20250314T090700.
    std::string minute{std::to_string(n)};
    return "20250314T09" + std::string(2 - minute.size(), '0') + minute + "00";
}

class SessionFolderTest : public ::testing::Test {
protected:
    fs::path Session(int n) const { return dir.path() / (Stamp(n) + "_Session.csv"); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator{dir.path()}) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string folder() const { return dir.path().string(); }

    testsupport::TempDir dir;
    engine::ScopedLogCapture log;
};

TEST_F(SessionFolderTest, SessionsAreOrderedByBirthTimeWhenTheFileSystemHasItElseByTheStampInTheName) {
    // Created newest stamp first, as after a clock change.
    WriteText(Session(5), "b");
    // File systems stamp a birth with a coarse clock (a scheduler tick): wait out one so the two births differ.
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
    WriteText(Session(1), "a");
    // Its stamp is the latest of the three, so it would show up at the end of both lists if raw
    // files were taken for sessions.
    WriteText(dir.path() / "20250314T090900_RawEEG.csv", "not a session");
    const std::vector<std::string> byStamp{Session(1).string(), Session(5).string()};
    EXPECT_EQ(SessionFolder::SessionFilesByCreation(folder(), SessionFolder::CreationTime::Stamp), byStamp);
    // The two orders are opposite here, which tells them apart: by stamp 1 comes before 5, by
    // birth 5 comes before 1. Without birth times the default call has to fall back to the stamp.
    if (HasBirthTime(Session(1))) {
        const std::vector<std::string> byBirth{Session(5).string(), Session(1).string()};
        EXPECT_EQ(SessionFolder::SessionFilesByCreation(folder()), byBirth);
    } else {
        EXPECT_EQ(SessionFolder::SessionFilesByCreation(folder()), byStamp);
    }
}

TEST_F(SessionFolderTest, The21stSessionDeletesTheOldestWithAllItsRawFilesAndLogsEachPath) {
    for (int n = 0; n < 21; ++n) {
        WriteText(Session(n), "s");
    }
    WriteText(dir.path() / (Stamp(0) + "_RawEEG_File1.csv"), "r");
    WriteText(dir.path() / (Stamp(0) + "_RawEEG_File2.csv"), "r");
    WriteText(dir.path() / (Stamp(1) + "_RawEEG.csv"), "r");
    // Files written this quickly may share a birth time, so the order is taken from the stamp and
    // session 0 is the oldest for certain. With 21 sessions and 21 to keep, nothing is deleted.
    EXPECT_EQ(*SessionFolder::PruneOldSessions(folder(), 21, SessionFolder::CreationTime::Stamp), 0);
    // The result counts sessions, not files: three files go here, the session and its two raw
    // files, and the answer is 1.
    ASSERT_EQ(*SessionFolder::PruneOldSessions(folder(), SessionFormat::NUM_OF_SESSIONS_TO_KEEP,
                                               SessionFolder::CreationTime::Stamp),
              1);
    EXPECT_FALSE(fs::exists(Session(0)));
    EXPECT_EQ(SessionFolder::SessionFilesByCreation(folder()).size(), 20U);
    // Raw files are matched by their stamp, so the next oldest session keeps its own.
    EXPECT_TRUE(fs::exists(dir.path() / (Stamp(1) + "_RawEEG.csv")));
    for (const char* raw : {"_RawEEG_File1.csv", "_RawEEG_File2.csv"}) {
        const fs::path path{dir.path() / (Stamp(0) + raw)};
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(log.Has(path.string()));
    }
}

class SessionRecoveryTest : public SessionFolderTest {
protected:
    const std::string header{std::string{SessionFormat::kSessionHeader} + "\n"};
    // Three whole rows and one cut short by the crash. Right-channel delta 0.20, 0.40 and 0.60; the other bands 0.
    std::string Row(const char* time, const char* attention, const char* delta) const {
        std::string row{std::string{time} + "," + attention + ",0.50,0.25," + delta};
        // Five fields are filled above, the time, three averages and the first delta, so 19 zeros
        // bring the row to 24.
        for (int f = 5; f < 24; ++f) {
            row += ",0.00";
        }
        return row + "\n";
    }
};

TEST_F(SessionRecoveryTest, ASessionLeftWithoutItsSummaryIsFinishedFromItsRowsAndTheLogSaysSo) {
    const std::string rows{Row("00:00:01.5", "0.10", "0.20") + Row("00:00:02.5", "0.20", "0.40") +
                           Row("00:01:05.2", "0.60", "0.60")};
    // The last row has no line end, which marks it as cut short. It must vanish from the file and
    // count neither in the averages nor in the end time.
    WriteText(Session(26), header + rows + "00:01:06.2,0.7");
    const std::string rawRows{"00:00:01.5,1,2\n00:00:02.5,3,4\n"};
    WriteText(dir.path() / (Stamp(26) + "_RawEEG_File1.csv"), "Time,EEG data (1 = 0.61microvolt)\n" + rawRows + "00:0");
    // The remains of a save that was interrupted. Recovery must not take them for a finished
    // summary, and must leave no such file behind.
    WriteText(SessionSave::SavingPath(Session(26).string()), "Date: half a summary");
    // A finished session and its raw file are left as they are.
    const std::string finished{"Date: 2025-03-14\nEEG Values:\n" + header};
    WriteText(Session(3), finished);

    EXPECT_EQ(SessionFolder::RecoverUnfinishedSessions(folder()), 1);

    // The start comes from the stamp in the name and the other times are the start plus a row's
    // time: 09:26:00.0 plus 65.2 seconds ends at 09:27:05.2. Attention is (0.10 + 0.20 + 0.60) / 3
    // = 0.30.
    const std::string expected{
        "Date: 2025-03-14\n"
        "Time Started: 09:26:00.0\n"
        "Time Ended: 09:27:05.2\n"
        "Time of first data: 09:26:01.5\n"
        "Time of last data: 09:27:05.2\n"
        "Duration: 00:01:05.2\n"
        "\n"
        "Average Attention: 0.30\n"
        "Average Relaxation: 0.50\n"
        "Average Mental Workload: 0.25\n"
        // Delta is averaged over the four channels: (0.2 + 0.4 + 0.6) / 12.
        "Average Delta: 0.10\n"
        "Average Theta: 0.00\n"
        "Average Alpha: 0.00\n"
        "Average Beta: 0.00\n"
        "Average Gamma: 0.00\n"
        "\n"
        "EEG Values:\n"};
    EXPECT_EQ(ReadFile(Session(26)), expected + header + rows);
    // The only raw file of a session loses its number, as when a recording without a split ends
    // normally, and its partial last row is cut too.
    EXPECT_EQ(ReadFile(dir.path() / (Stamp(26) + "_RawEEG.csv")), "Time,EEG data (1 = 0.61microvolt)\n" + rawRows);
    EXPECT_FALSE(fs::exists(SessionSave::SavingPath(Session(26).string())));
    EXPECT_EQ(ReadFile(Session(3)), finished);
    EXPECT_TRUE(log.Has(SessionFolder::RecoveredLog(Session(26).string())));

    // A second run finds nothing to do, since the session now has its summary. Without this, each
    // run could put another summary on top.
    EXPECT_EQ(SessionFolder::RecoverUnfinishedSessions(folder()), 0);
    EXPECT_EQ(ReadFile(Session(26)), expected + header + rows);
}

TEST_F(SessionRecoveryTest, ASessionWithoutRowsGetsAZeroSummaryAndTheFileBeingRecordedIsLeftAlone) {
    WriteText(Session(7), header);
    WriteText(Session(8), header);
    // The second argument names the session still being recorded. It looks just like the
    // unfinished one, so without the exception the count would be 2 and its file would be
    // rewritten.
    EXPECT_EQ(SessionFolder::RecoverUnfinishedSessions(folder(), Session(8).string()), 1);
    const std::string text{ReadFile(Session(7))};
    EXPECT_TRUE(text.starts_with("Date: 2025-03-14\nTime Started: 09:07:00.0\nTime Ended: 09:07:00.0\n")) << text;
    // With no rows there is nothing to divide by, and the averages must read 0.00 rather than NaN.
    EXPECT_NE(text.find("Duration: 00:00:00.0\n\nAverage Attention: 0.00\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("EEG Values:\n" + header));
    EXPECT_EQ(ReadFile(Session(8)), header);
}

TEST(SessionTimeFieldTest, ReadsTheRowsTimeAndRefusesAnythingElse) {
    // 1 hour, 2 minutes and 3.4 seconds are 3600 + 120 + 3.4. Hours may pass two digits, and the
    // fraction may have more than one.
    EXPECT_DOUBLE_EQ(*SessionFolder::ParseTimeField("01:02:03.4"), 3723.4);
    EXPECT_DOUBLE_EQ(*SessionFolder::ParseTimeField("100:00:00.250"), 360000.25);
    // Refused are an empty text, a missing or empty fraction, a minute of 60, a letter among the
    // digits and a line of the summary.
    for (const char* bad : {"", "00:00:00", "00:60:00.0", "a:00:00.0", "00:00:00.", "Date: x"}) {
        EXPECT_FALSE(SessionFolder::ParseTimeField(bad)) << bad;
    }
}

}  // namespace

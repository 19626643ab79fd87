/*
 * Builds a folder of sessions on the disk and checks what SessionList::Read makes of it. SetUp
 * writes sound files first and then overwrites or adds to some of them, so the order of its steps
 * matters. The listing test finds its entries by position: newest first, entry i belongs to day 20
 * - i. Each test has a temporary directory of its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "recording/EdfExport.h"
#include "recording/SessionList.h"
#include "tests/recording/SessionFolderFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

namespace fs = std::filesystem;
using Status = SessionListEntry::Status;

// Twenty sessions a day apart, from 2026-12-01 to 12-20, in the recorder's format: the newest (12-20) was left
// by a crash (no summary, its last row cut), 12-19 was recorded without raw EEG, 12-18 over several raw files,
// 12-17 has a damaged summary, 12-16 has its EDF+ file; beside them foreign files and an orphan raw file.
class SessionListTest : public ::testing::Test {
protected:
    // The fields have a fixed width, so text order is time order. The seconds are 10 + day: day 1
    // gives 20261201T093011 and day 20 gives 20261220T093030.
    static std::string Stamp(int day) {
        return "202612" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T0930" + std::to_string(10 + day);
    }

    void SetUp() override {
        for (int day = 1; day <= 20; ++day) {
            const std::string stamp = Stamp(day);
            // The first average is the day divided by 100, so it tells the sessions apart: day 1
            // has 0.01.
            const std::array<float, 8> averages{0.01F * static_cast<float>(day), 0.5F, 0.25F, 1, 2, 3, 4, 5};
            const std::size_t rows = static_cast<std::size_t>(day) * 3;
            if (day == 20) {
                sessionfixture::WriteSessionFile(folder_, stamp, rows, nullptr);
                // The 60 whole rows end at 00:01:00.0. This piece has a later time and no line
                // break, so a reader that took it for a row would report 61 rows or 62 seconds.
                std::ofstream{folder_ / (stamp + "_Session.csv"), std::ios::app} << "00:01:02.0,0.5";
            } else {
                // The duration is ten seconds per day number, longer than the rows last: day 19
                // says 190 seconds while its 57 rows end at 57. The test can thus see that a saved
                // session's duration comes from its summary.
                sessionfixture::WriteSessionFile(folder_, stamp, rows, &averages,
                                                 MathHelper::FormatTimeElapsed(10.0F * static_cast<float>(day), 1));
            }
            if (day != 19) {
                // Day 18 has five rows at two to a file, which makes three numbered files. The
                // others stay within one file, which the fixture renames to the form without a
                // number.
                sessionfixture::WriteRawFiles(folder_, stamp, day == 18 ? 5 : 2, sessionfixture::RawValue,
                                              day == 18 ? 2 : 3600);
            }
        }
        // Opening without append empties the file written above, so these two lines are all that
        // is left, and the second is not the "Time Started: " line due there.
        std::ofstream{folder_ / (Stamp(17) + "_Session.csv")} << "Date: 2026-12-17\nTime Ended: broken\n";
        ASSERT_TRUE(EdfExport::Export(folder_ / (Stamp(16) + "_RawEEG.csv"), folder_ / (Stamp(16) + ".edf")));
        std::ofstream{folder_ / "notes.txt"} << "mine";
        // This name has the right ending but no stamp, and the .bak copy below has the stamp but
        // the wrong ending; neither may become an entry.
        std::ofstream{folder_ / "abc_Session.csv"} << "not a stamp";
        std::ofstream{folder_ / (Stamp(5) + "_Session.csv.bak")} << "a copy";
        sessionfixture::WriteRawFiles(folder_, "20261130T080000", 2);  // its session file was deleted
        fs::create_directory(folder_ / "Old");
    }

    // Must stay above folder_, which is built from its path: members are initialised in the order
    // of their declaration.
    testsupport::TempDir dir_;
    fs::path folder_{dir_.path() / "Sessions"};
};

TEST_F(SessionListTest, ListsTwentySessionsNewestFirstFromTheirFiles) {
    // Names and contents are noted before the listing and compared at the end, so a file added,
    // removed or changed by it would show. A directory is noted with empty text.
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator{folder_}) {
        before[e.path().string()] = e.is_regular_file() ? testsupport::ReadFile(e.path()) : "";
    }
    auto list = SessionList::Read(folder_);
    ASSERT_TRUE(list) << list.error();
    ASSERT_EQ(list->size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ((*list)[i].stamp.text, Stamp(20 - static_cast<int>(i)));
    }

    const SessionListEntry& crashed = (*list)[0];
    EXPECT_EQ(crashed.status, Status::Recovered);
    EXPECT_EQ(crashed.stamp.DateText(), "2026-12-20");
    EXPECT_EQ(crashed.stamp.TimeText(), "09:30:30");
    EXPECT_EQ(crashed.rows, 60u);
    EXPECT_DOUBLE_EQ(crashed.durationSeconds, 60.0);  // the time of its last whole row
    EXPECT_FALSE(crashed.mentalStateAverages);
    EXPECT_TRUE(crashed.hasRawEEG());

    const SessionListEntry& noRaw = (*list)[1];
    EXPECT_EQ(noRaw.status, Status::Saved);
    EXPECT_FALSE(noRaw.hasRawEEG());
    EXPECT_DOUBLE_EQ(noRaw.durationSeconds, 190.0);

    // Entry 2 is day 18, and its raw files must come in the order of their numbers.
    const SessionListEntry& numbered = (*list)[2];
    EXPECT_EQ(numbered.rawFiles.size(), 3u);
    EXPECT_EQ(numbered.rawFiles.back().filename(), Stamp(18) + "_RawEEG_File3.csv");

    const SessionListEntry& damaged = (*list)[3];
    EXPECT_EQ(damaged.status, Status::Damaged);
    EXPECT_NE(damaged.problem.find("_Session.csv:2: the summary line should begin with \"Time Started: \""),
              std::string::npos)
        << damaged.problem;
    // A session whose summary cannot be read is still listed, with its problem and its raw files.
    EXPECT_TRUE(damaged.hasRawEEG());

    // Entry 4 is day 16, the one exported in SetUp; its neighbour, day 15, has no EDF+ file.
    EXPECT_TRUE((*list)[4].edfFile);
    EXPECT_FALSE((*list)[5].edfFile);

    const SessionListEntry& oldest = (*list)[19];
    EXPECT_EQ(oldest.status, Status::Saved);
    ASSERT_TRUE(oldest.mentalStateAverages);
    EXPECT_FLOAT_EQ((*oldest.mentalStateAverages)[0], 0.01F);
    EXPECT_FLOAT_EQ((*oldest.mentalStateAverages)[2], 0.25F);
    EXPECT_DOUBLE_EQ(oldest.durationSeconds, 10.0);
    EXPECT_EQ(oldest.rows, 3u);
    ASSERT_EQ(oldest.rawFiles.size(), 1u);
    EXPECT_EQ(oldest.rawFiles[0].filename(), Stamp(1) + "_RawEEG.csv");

    // Listing reads only.
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator{folder_}) {
        after[e.path().string()] = e.is_regular_file() ? testsupport::ReadFile(e.path()) : "";
    }
    EXPECT_EQ(after, before);
}

TEST_F(SessionListTest, MissingFolderIsEmptyAndAFileInItsPlaceIsAnError) {
    auto none = SessionList::Read(dir_.path() / "nothing");
    ASSERT_TRUE(none) << none.error();
    EXPECT_TRUE(none->empty());
    // A missing folder reads as an empty list, but a plain file at that path cannot be listed and
    // has to be an error.
    std::ofstream{dir_.path() / "file"} << "x";
    EXPECT_FALSE(SessionList::Read(dir_.path() / "file"));
}

}  // namespace

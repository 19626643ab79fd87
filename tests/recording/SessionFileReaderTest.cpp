/*
 * Checks how session files are read back, from text built in memory and from a file the fixture
 * writes. Two tests call Parse directly, one keeping the rows and one only counting them; the
 * other goes through SessionSeries, which splits the rows into one series per value. Text that
 * cannot be read must come back as an error whose wording is checked, since it tells the user
 * where the damage is.
 */
#include <gtest/gtest.h>

#include <string>

#include "recording/SessionFileReader.h"
#include "recording/SessionSeries.h"
#include "tests/recording/SessionFolderFixture.h"
#include "tests/support/EngineTest.h"

namespace {

const std::string kHeader = std::string{SessionFileFormat::kSessionHeader} + "\n";

// A row with the time, the three mental-state values, and `bands` for the 20 band fields (one text each,
// joined by commas as the recorder joins them).
std::string Row(const std::string& time, const std::string& bandText) {
    // Together with the 20 bands this makes the time and 23 numbers that the reader's error
    // message speaks of.
    std::string line = time + ",0.50,0.25,1.00";
    for (int i = 0; i < 20; ++i) {
        line += "," + bandText;
    }
    return line + "\n";
}

// The comma both separates fields and groups digits, so a reader has to use the N2 form to see
// where a number ends: "1,234.56" is one field, while "1,234" without decimals is refused.
TEST(SessionFileReaderTest, NumbersOfTheN2FormWithGroupCommas) {
    static const struct {
        const char* name;
        const char* band;
        bool reads;
        float value;
    } cases[] = {
        {"plain", "12.50", true, 12.5F},
        {"one group", "1,234.56", true, 1234.56F},
        {"two groups", "12,345,678.00", true, 12345678.0F},
        {"negative grouped", "-1,234.50", true, -1234.5F},
        {"group of two digits", "1,23.45", false, 0.0F},
        {"group without its decimal part", "1,234", false, 0.0F},
        {"a word", "abc", false, 0.0F},
        {"empty", "", false, 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto content = SessionFileReader::Parse(kHeader + Row("00:00:01.0", c.band) + Row("00:00:02.0", c.band),
                                                "s.csv", SessionFileReader::Rows::Keep);
        ASSERT_EQ(content.has_value(), c.reads) << (content ? "" : content.error());
        if (c.reads) {
            ASSERT_EQ(content->rows.size(), 2u);
            // This is the last channel's last band, the final field of the row. If a group comma
            // had been taken for a separator earlier on, the fields would have shifted and this
            // value would be wrong.
            EXPECT_FLOAT_EQ(content->rows[1].bands[3][4], c.value);
            EXPECT_FLOAT_EQ(content->rows[1].mentalWorkload, 1.0F);
            EXPECT_DOUBLE_EQ(content->lastRowSeconds, 2.0);
        } else {
            EXPECT_NE(content.error().find("s.csv:2: the row is not a time and 23 numbers"), std::string::npos)
                << content.error();
        }
    }
}

TEST(SessionFileReaderTest, SavedSessionHasItsSummaryAndRowsInTheFileOrder) {
    const testsupport::TempDir dir;
    // The order is that of the summary's labels: attention, relaxation, mental workload, then the
    // five bands. averageBand(4) is therefore entry 3 + 4 = 7, here 1234.5, which is written with
    // a group comma.
    const std::array<float, 8> averages{0.52F, 0.31F, 0.67F, 41.5F, 22.25F, 13.0F, 7.75F, 1234.5F};
    // The last of the 120 rows has the time 00:02:00.0, so the expected 120.3 seconds can come
    // only from the summary's duration.
    const auto file = sessionfixture::WriteSessionFile(dir.path(), "20261225T093005", 120, &averages, "00:02:00.3");
    auto series = SessionSeries::Read(file);
    ASSERT_TRUE(series) << series.error();
    ASSERT_TRUE(series->summary);
    EXPECT_EQ(series->summary->date, "2026-12-25");
    EXPECT_EQ(series->summary->timeStarted, "09:30:05.0");
    EXPECT_DOUBLE_EQ(series->summary->durationSeconds, 120.3);
    EXPECT_FLOAT_EQ(series->summary->averageMentalWorkload(), 0.67F);
    EXPECT_FLOAT_EQ(series->summary->averageBand(4), 1234.5F);
    EXPECT_EQ(series->summary->averageLines[7], "Average Gamma: 1,234.50");
    ASSERT_EQ(series->timeSeconds.size(), 120u);
    // Row 10 is written at 1.02 + 10 = 11.02 seconds, which the one-decimal time field stores as
    // 11.0.
    EXPECT_FLOAT_EQ(series->timeSeconds[10], 11.0F);
    // The fixture's attention repeats after 40 rows: row 45 gives 0.5 + 0.01 * (45 % 40) = 0.55.
    EXPECT_FLOAT_EQ(series->attention[45], 0.55F);
    // The fixture's band b of channel c at row r is 10 (b + 1) + c + r / 2: the mean of the channels adds 1.5.
    EXPECT_FLOAT_EQ(series->bands[2][10], 30.0F + 1.5F + 5.0F);
}

TEST(SessionFileReaderTest, DamagedFilesSayWhereAndACrashCutRowIsLeftOut) {
    const std::string summary =
        "Date: 2026-12-25\nTime Started: 09:30:05.0\nTime Ended: 09:32:05.0\nTime of first data: 09:30:06.0\n"
        "Time of last data: 09:32:05.0\nDuration: 00:02:00.0\n\nAverage Attention: 0.52\nAverage Relaxation: "
        "0.31\nAverage Mental Workload: 0.67\nAverage Delta: 1.00\nAverage Theta: 2.00\nAverage Alpha: 3.00\n"
        "Average Beta: 4.00\nAverage Gamma: 5.00\n\nEEG Values:\n";
    const std::string row1 = Row("00:00:01.0", "1.00");
    const std::string row2 = Row("00:00:02.0", "1.00");
    // Forty characters hold the time, the three mental-state values and three of the 20 bands,
    // with no line break: a row that stopped in the middle.
    const std::string cut = row2.substr(0, 40);
    // A cut row is forgiven only as the last one of a file without a summary. After a summary, or
    // with another row behind it, the same text is an error. In the carriage return case the
    // header already has its line break, so the "\r\n" after it is a blank line, which must not
    // count as a row.
    static const struct {
        const char* name;
        std::string text;
        const char* problem;  // empty: reads
        std::size_t rows;
        bool lastRowCut;
    } cases[] = {
        {"saved", summary + kHeader + row1 + row2, "", 2, false},
        {"crash left it without summary, the last row cut", kHeader + row1 + cut, "", 1, true},
        {"carriage returns", kHeader + "\r\n" + row1.substr(0, row1.size() - 1) + "\r\n", "", 1, false},
        {"empty", "", "s.csv: the file is empty", 0, false},
        {"something else", "hello\n", "s.csv:1: not a session file", 0, false},
        {"summary line out of place", "Date: 2026-12-25\nTime Ended: x\n",
         "s.csv:2: the summary line should begin "
         "with \"Time Started: \"",
         0, false},
        {"bad duration", summary.substr(0, summary.find("Duration")) + "Duration: soon\n", "the duration \"soon\"", 0,
         false},
        {"average not a number", summary.substr(0, summary.find("Average Theta")) + "Average Theta: x\n",
         "s.csv:12: the average is not a number", 0, false},
        {"summary without rows header", summary, "s.csv:18: the header of the rows is missing", 0, false},
        {"saved session with a cut row", summary + kHeader + row1 + cut, "s.csv:20: the row is not", 0, false},
        {"bad row in the middle", kHeader + cut + "\n" + row1, "s.csv:2: the row is not", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With Rows::Skip the rows are still checked and counted but not kept, so rowCount is
        // filled while the vector stays empty.
        auto content = SessionFileReader::Parse(c.text, "s.csv", SessionFileReader::Rows::Skip);
        if (std::string{c.problem}.empty()) {
            ASSERT_TRUE(content) << content.error();
            EXPECT_EQ(content->rowCount, c.rows);
            EXPECT_EQ(content->lastRowCut, c.lastRowCut);
            EXPECT_TRUE(content->rows.empty());
        } else {
            ASSERT_FALSE(content);
            EXPECT_NE(content.error().find(c.problem), std::string::npos) << content.error();
        }
    }
}

}  // namespace

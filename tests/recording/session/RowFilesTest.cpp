/*
 * Checks the writers that put a recording on disk row by row: one file with a header and appended
 * rows, and a raw recording spread over numbered files of limited length. The tests work in a
 * temporary directory and judge the result by reading the files back from disk. Failures are
 * provoked for real, with a size limit on the process or a missing folder, and must come back as
 * error results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "recording/session/RawEEGFiles.h"
#include "recording/session/RowFile.h"
#include "recording/session/SessionFormat.h"
#include "tests/recording/session/FileSizeLimit.h"
#include "tests/recording/session/SessionTestFiles.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

using sessiontest::CountLines;
using testsupport::ReadFile;

TEST(RowFileTest, EveryRowIsOnDiskAsSoonAsItIsAppended) {
    testsupport::TempDir dir;
    const std::string path{(dir.path() / "rows.csv").string()};
    // Create has to replace what is at the path: the exact comparison below fails if any of the
    // older text survives.
    sessiontest::WriteText(path, "an older file");
    RowFile file;
    ASSERT_TRUE(file.Create(path, "A,B"));
    EXPECT_EQ(ReadFile(path), "A,B\n");
    ASSERT_TRUE(file.AppendRow("1,2"));
    ASSERT_TRUE(file.AppendRow("3,4"));
    // Nothing is held back in a buffer of ours: a crash here keeps both rows.
    EXPECT_EQ(ReadFile(path), "A,B\n1,2\n3,4\n");
    // The header is not counted as a row, so three lines on disk give 2.
    EXPECT_EQ(file.rows(), 2U);
}

TEST(RowFileTest, AFailedWriteCutsThePartialRowClosesTheFileAndSaysWhy) {
    testsupport::TempDir dir;
    const std::string path{(dir.path() / "rows.csv").string()};
    RowFile file;
    ASSERT_TRUE(file.Create(path, "Header"));
    ASSERT_TRUE(file.AppendRow("first row"));
    {
        // Room for 8 more bytes: the next row of 20 reaches the file only in part.
        testsupport::ScopedFileSizeLimit limit{ReadFile(path).size() + 8};
        // The file is 17 bytes long here, 7 for the header line and 10 for the first row, so the
        // limit is 25 and this row cannot fit.
        auto appended = file.AppendRow("a row of twenty byte");
        ASSERT_FALSE(appended);
        EXPECT_NE(appended.error().find("Could not write " + path), std::string::npos) << appended.error();
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadFile(path), "Header\nfirst row\n");
    // The limit is lifted again by now, so this append is refused because the first failure closed
    // the file.
    EXPECT_FALSE(file.AppendRow("after the failure"));
}

TEST(RowFileTest, AFolderThatIsNotThereIsAFailureNotACrash) {
    testsupport::TempDir dir;
    RowFile file;
    // Create does not make missing parent folders; it returns an error that carries a message, and
    // the file stays closed.
    auto created = file.Create((dir.path() / "missing" / "rows.csv").string(), "H");
    ASSERT_FALSE(created);
    EXPECT_NE(created.error().find("Could not create"), std::string::npos);
    EXPECT_FALSE(file.IsOpen());
}

class RawEEGFilesTest : public ::testing::Test {
protected:
    std::string Session() const { return (dir.path() / "20250314T092653_Session.csv").string(); }
    std::string Raw(int number) const { return SessionFormat::RawFilePath(Session(), number); }
    // A failed assertion here ends the helper, not the test that called it, so the checks after
    // the call still run.
    void Append(RawEEGFiles& files, int rows) {
        for (int i = 0; i < rows; ++i) {
            ASSERT_TRUE(files.AppendRow("00:00:01.0,1,2"));
        }
    }
    testsupport::TempDir dir;
};

TEST_F(RawEEGFilesTest, ARecordingThatNeverSplitEndsWithTheUnnumberedName) {
    RawEEGFiles files;
    ASSERT_TRUE(files.Begin(Session()));
    // One row short of the 3600 that fill a file. With the header that makes the 3600 lines
    // counted below.
    Append(files, 3599);
    EXPECT_EQ(files.raweegRecordedDataCount(), 3599);
    ASSERT_TRUE(files.End());
    EXPECT_FALSE(std::filesystem::exists(Raw(1)));
    EXPECT_FALSE(std::filesystem::exists(Raw(2)));
    EXPECT_EQ(CountLines(ReadFile(Raw(0))), 3600U);
}

TEST_F(RawEEGFilesTest, EveryFileHoldsAtMost3600RowsAndNumberedFilesKeepTheirNames) {
    // The 3600th row is already enough to bring a second file, even if no row follows. For 7201
    // rows the files hold 3600, 3600 and 1, each with one header line more.
    static const struct {
        const char* name;
        int rows;
        std::vector<std::size_t> linesPerFile;
    } cases[] = {
        {"exactly 3600: the second file has only its header", 3600, {3601, 1}},
        {"two splits", 7201, {3601, 3601, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawEEGFiles files;
        ASSERT_TRUE(files.Begin(Session()));
        Append(files, c.rows);
        ASSERT_TRUE(files.End());
        EXPECT_FALSE(std::filesystem::exists(Raw(0)));
        for (std::size_t f = 0; f < c.linesPerFile.size(); ++f) {
            const std::string text{ReadFile(Raw(static_cast<int>(f) + 1))};
            EXPECT_TRUE(text.starts_with(std::string{SessionFormat::kRawHeader} + "\n"));
            EXPECT_EQ(CountLines(text), c.linesPerFile[f]) << "file " << f + 1;
        }
        EXPECT_FALSE(std::filesystem::exists(Raw(static_cast<int>(c.linesPerFile.size()) + 1)));
        // Splits are counted, not files: three files mean two splits.
        EXPECT_EQ(files.raweegSplitCount(), static_cast<int>(c.linesPerFile.size()) - 1);
        // The cases share one session path, so a leftover file could be taken for the next case's
        // own.
        for (const auto& entry : std::filesystem::directory_iterator{dir.path()}) {
            std::filesystem::remove(entry.path());
        }
    }
}

}  // namespace

// The support tool's EDF+ export, run as a program on a recording made by the fixture.

#include <edflib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/recording/SessionFolderFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"
#include "tests/support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

class KelvaraFilesEdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = testsupport::BinaryDir() / "kelvara-files";
        if (!fs::exists(tool_)) {
            // Skipping in SetUp keeps the test body from running, so a build without the tool
            // reports a skipped test and not a failed one.
            GTEST_SKIP() << "kelvara-files is not built";
        }
    }

    // Runs the tool; standard output in `out`, standard error in the file "err".
    int Run(const std::string& arguments, std::string& out) {
        // The arguments go to the shell as they are, so callers quote their own paths. Each run
        // overwrites the error file, so Err() names the output of the latest run.
        const std::string command = "'" + tool_.string() + "' " + arguments + " 2>'" + Err() + "'";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe{popen(command.c_str(), "r"), pclose};
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
            // Output is appended and `out` is not cleared first; callers pass an empty string.
            out.append(buffer, n);
        }
        // The exit status comes from pclose, so the stream is closed by hand. release() takes it
        // from the pointer first, or the deleter would close it a second time.
        const int status = pclose(pipe.release());
        // A tool ended by a signal gives -1, which matches none of the expected statuses 0, 1 and
        // 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Err() const { return (dir_.path() / "err").string(); }

    fs::path tool_;
    testsupport::TempDir dir_;
};

TEST_F(KelvaraFilesEdfTest, WritesTheRecordingAndSaysWhatItHolds) {
    // Seven rows at three to a file make files of 3, 3 and 1 rows.
    const auto raw = sessionfixture::WriteRawFiles(dir_.path(), "20260301T101500", 7, sessionfixture::RawValue, 3);
    const fs::path out = dir_.path() / "out.edf";
    std::string printed;
    // The tool is given the middle file, yet must export all three: it has to find the neighbours
    // by itself.
    ASSERT_EQ(Run("edf '" + raw[1].string() + "' '" + out.string() + "' --second-generation --fit-check good", printed),
              0)
        << testsupport::ReadFile(Err());
    EXPECT_EQ(printed, out.string() + ": 7 s of EEG from 3 raw files, 3 annotations\n");
    // The fixture wrote raw files and no session file. That is worth a message on standard error
    // but must not change the exit status 0.
    EXPECT_NE(testsupport::ReadFile(Err()).find("20260301T101500_Session.csv is missing"), std::string::npos);
    edf_hdr_struct header{};
    ASSERT_EQ(edfopen_file_readonly(out.c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS), 0);
    EXPECT_EQ(header.datarecords_in_file, 7);
    EXPECT_EQ(header.annotations_in_file, 3);
    edfclose_file(header.handle);
}

TEST_F(KelvaraFilesEdfTest, FailuresAndWrongCommandLines) {
    const auto raw = sessionfixture::WriteRawFiles(dir_.path(), "20260301T101500", 2);
    // This row has a time and two values, far short of a block, so the export has to fail with
    // status 1; wrong command lines give 2.
    std::ofstream{raw[0], std::ios::app} << "00:00:09.0,1,2\n";
    static const struct {
        const char* name;
        std::string arguments;
        int status;
        const char* message;
    } cases[] = {
        {"short row", "edf '" + raw[0].string() + "' x.edf", 1, "the row has 2 values"},
        {"missing output", "edf '" + raw[0].string() + "'", 2, "edf takes RAW_CSV OUT_EDF"},
        {"unknown option", "edf a_RawEEG.csv b.edf --loud", 2, "edf does not take \"--loud\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed;
        EXPECT_EQ(Run(c.arguments, printed), c.status);
        EXPECT_NE(testsupport::ReadFile(Err()).find(c.message), std::string::npos) << testsupport::ReadFile(Err());
    }
    // The first case names x.edf as its output, so a failed export must not leave a file behind in
    // the working directory.
    EXPECT_FALSE(fs::exists("x.edf"));
}

}  // namespace

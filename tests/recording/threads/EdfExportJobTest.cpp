/*
 * Runs the background export of a raw recording to an EDF file and reads the result back with
 * EDFlib. A job is started, refuses a second start while it is busy, and hands its outcome over
 * once through a polled call. The tests cover a good export, a failed one followed by reuse of the
 * job, and destruction while work may still be running.
 */
#include <edflib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include "recording/EdfExportJob.h"
#include "tests/recording/SessionFolderFixture.h"
#include "tests/support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// Call this only after a successful Start: an idle job yields nothing, so the loop would not end.
// The optional tells whether the export is over, the result inside it whether it worked.
std::optional<runtime::Result<EdfExportResult>> Wait(EdfExportJob& job) {
    for (;;) {
        if (auto outcome = job.Take()) {
            return outcome;
        }
        std::this_thread::yield();
    }
}

// Gives -1 when EDFlib cannot open the file, which matches no real count. The header is a local
// copy, so it can still be read after closing.
long long Records(const fs::path& file) {
    edf_hdr_struct header{};
    if (edfopen_file_readonly(file.c_str(), &header, EDFLIB_DO_NOT_READ_ANNOTATIONS) != 0) {
        return -1;
    }
    edfclose_file(header.handle);
    return header.datarecords_in_file;
}

TEST(EdfExportJobTest, RunsOneExportAtATimeAndHandsOverItsOutcome) {
    testsupport::TempDir dir;
    const auto raw = sessionfixture::WriteRawFiles(dir.path(), "20261225T093005", 40);
    EdfExportJob job;
    EXPECT_FALSE(job.Take());
    ASSERT_TRUE(job.Start(raw[0], dir.path() / "a.edf"));
    // The outcome has not been taken yet, so the job counts as busy even if the export is already
    // over.
    EXPECT_TRUE(job.busy());
    EXPECT_FALSE(job.Start(raw[0], dir.path() / "b.edf"));
    const auto outcome = Wait(job);
    ASSERT_TRUE(*outcome) << outcome->error();
    EXPECT_EQ((*outcome)->dataRecords, 40u);
    EXPECT_FALSE(job.busy());
    EXPECT_EQ(Records(dir.path() / "a.edf"), 40);
    // The refused start was not queued either: its file is missing after the first export ends.
    EXPECT_FALSE(fs::exists(dir.path() / "b.edf"));

    // A failure comes back the same way, and the job takes the next export.
    std::ofstream{raw[0], std::ios::app} << "00:09:00.0,1\n";
    ASSERT_TRUE(job.Start(raw[0], dir.path() / "c.edf"));
    const auto failed = Wait(job);
    ASSERT_FALSE(*failed);
    EXPECT_NE(failed->error().find("the row has 1 values"), std::string::npos) << failed->error();
    EXPECT_FALSE(fs::exists(dir.path() / "c.edf"));
}

TEST(EdfExportJobTest, DestroyingTheJobWaitsForTheExport) {
    testsupport::TempDir dir;
    const auto raw = sessionfixture::WriteRawFiles(dir.path(), "20261225T093005", 300);
    {
        // The job goes out of scope without Take being called, so only its destructor can make
        // sure that all 300 records are in the file.
        auto job = std::make_unique<EdfExportJob>();
        ASSERT_TRUE(job->Start(raw[0], dir.path() / "a.edf"));
    }
    EXPECT_EQ(Records(dir.path() / "a.edf"), 300);
}

}  // namespace

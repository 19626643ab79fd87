/*
 * Runs a graph recording against files in a temporary directory: once through opening, writing and
 * closing, and once with a path whose folder does not exist. The outcome is read from the file
 * itself, from the open flag and from the captured log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "recording/GraphRecording.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

using testsupport::ReadFile;

TEST(GraphRecordingTest, WritesLinesAndCommaEndedRowsAndReplacesAnOldFile) {
    testsupport::TempDir dir;
    const std::string folder{dir.path().string() + "/"};
    // The old file is there before initFile, so the whole-file comparison below fails if opening
    // appends instead of starting afresh.
    std::ofstream{dir.path() / "graph"} << "old content";
    GraphRecording recording;
    recording.initFile(folder, "graph");
    recording.writeToFile("Time,Value");
    const std::vector<std::string> row{"1", "2.5", "x"};
    recording.writeConsecutiveToFile(row);
    // Flushed row by row: readable before the file is closed.
    EXPECT_EQ(ReadFile(dir.path() / "graph"), "Time,Value\n1,2.5,x,\n");
    recording.closeFile();
    // Closing twice must do no harm, and the write after it must leave the file's bytes as they
    // were.
    recording.closeFile();
    EXPECT_FALSE(recording.isOpen());
    recording.writeToFile("after close");
    EXPECT_EQ(ReadFile(dir.path() / "graph"), "Time,Value\n1,2.5,x,\n");
}

TEST(GraphRecordingTest, AFileThatCannotBeOpenedIsLoggedAndWritesDoNothing) {
    testsupport::TempDir dir;
    engine::ScopedLogCapture log;
    GraphRecording recording;
    const std::string target{dir.path().string() + "/no/such/folder/graph"};
    recording.initFile(dir.path().string() + "/no/such/folder/", "graph");
    EXPECT_TRUE(log.Has("Could not open the graph recording " + target));
    recording.writeToFile("x");
    EXPECT_FALSE(recording.isOpen());
}

}  // namespace

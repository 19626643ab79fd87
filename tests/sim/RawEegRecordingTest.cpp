/*
 * Checks that loading a raw EEG recording refuses a path it cannot hold, with an error made of the
 * path and the exact reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim/RawEegRecording.h"
#include "tests/support/EngineTest.h"

namespace sim {
namespace {

TEST(RawEegRecordingTest, AReplayFileItCannotHoldIsRefusedBeforeReading) {
    const testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder.csv");
    // Sparse: one byte past the cap without writing 64 MB; it starts as a replay file would.
    std::ofstream{dir.path() / "huge.csv"} << RawEegRecording::kHeader << "\n";
    // Grows the file to 67108865 bytes, the smallest size that must be refused; a file of exactly
    // the cap would not test the limit.
    std::filesystem::resize_file(dir.path() / "huge.csv", RawEegRecording::kMaxFileBytes + 1);
    const struct {
        const char* name;
        std::filesystem::path file;
        std::string reason;
    } cases[]{
        {"missing", dir.path() / "none.csv", "does not exist"},
        {"a folder", dir.path() / "folder.csv", "is a folder, not a file"},
        {"an endless device", "/dev/zero", "is not a regular file (a device, a pipe or a socket)"},
        {"too large", dir.path() / "huge.csv", "is larger than the 67108864 bytes such a file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // /dev/zero never ends, so Load has to refuse it before reading, or this call would not
        // return.
        const auto recording{RawEegRecording::Load(c.file)};
        ASSERT_FALSE(recording);
        EXPECT_EQ(recording.error(), c.file.string() + ": " + c.reason);
    }
}

}  // namespace
}  // namespace sim

/*
 * Checks that AtomicFile::Write either replaces the target completely or fails and leaves what was
 * there. Each test works in its own temporary folder, reads the content back and counts the
 * folder's entries to notice a leftover temporary file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/AtomicFile.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

using engine::AtomicFile;
using testsupport::ReadFile;

// Counts the direct entries only, folders included, without going deeper.
int FileCount(const std::filesystem::path& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator{folder}) {
        ++n;
    }
    return n;
}

TEST(AtomicFileTest, WritesReplacesAndCreatesFolders) {
    testsupport::TempDir dir;
    const auto target = dir.path() / "PlayerData" / "devices.kvtool";
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view{"first"}));
    EXPECT_EQ(ReadFile(target), "first");
    // The length is given because the text holds a NUL, where a plain C string would end: a, NUL,
    // b and 0xff make four bytes.
    const std::string binary{"a\0b\xff", 4};
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view{binary}));
    EXPECT_EQ(ReadFile(target), binary);
    EXPECT_EQ(FileCount(target.parent_path()), 1);
}

TEST(AtomicFileTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    testsupport::TempDir dir;
    // A folder where the file should be: the rename fails.
    const auto target = dir.path() / "taken";
    std::filesystem::create_directories(target / "inside");
    auto result = AtomicFile::Write(target, std::string_view{"x"});
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("Cannot replace"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // The one entry is the folder "taken" itself.
    EXPECT_EQ(FileCount(dir.path()), 1);

    // A parent that is a file: the folder cannot be made.
    std::ofstream{dir.path() / "file"} << "keep";
    EXPECT_FALSE(AtomicFile::Write(dir.path() / "file" / "child.txt", std::string_view{"x"}));
    EXPECT_EQ(ReadFile(dir.path() / "file"), "keep");
    EXPECT_FALSE(AtomicFile::Write({}, std::string_view{"x"}));
}

}  // namespace

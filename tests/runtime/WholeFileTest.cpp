/*
 * Checks that WholeFile returns a file's exact bytes when they fit under the caller's cap, and
 * otherwise an error text together with a Failure kind. Each test builds its files in a temporary
 * folder of its own, reads them back, and compares both the content or message and the kind. The
 * refusals cover size, file type, absence, failed reads and missing permission.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "runtime/WholeFile.h"
#include "tests/support/EngineTest.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;
using Failure = WholeFile::Failure;

// The temporary stream is closed at the end of the statement, so the bytes are on file before a
// test reads them. Earlier content is truncated, which lets the rows share one file name.
void Write(const fs::path& file, const std::string& text) { std::ofstream{file, std::ios::binary} << text; }

TEST(WholeFileTest, ReadsARegularFileUpToItsCap) {
    const testsupport::TempDir dir;
    static const struct {
        const char* name;
        std::string text;
        std::size_t cap;
    } cases[]{
        {"empty", "", 0},
        {"exactly the cap", "12345", 5},
        {"binary bytes", std::string{"\0\xff\n\r", 4}, 100},
        {"larger than a first read buffer", std::string(100000, 'x'), 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(dir.path() / "f", c.text);
        // Starts at a wrong value on purpose: the check for None below then proves that a
        // successful Read resets it.
        Failure failure{Failure::Folder};
        const auto text{WholeFile::Read(dir.path() / "f", c.cap, &failure)};
        ASSERT_TRUE(text) << text.error();
        EXPECT_EQ(*text, c.text);
        EXPECT_EQ(failure, Failure::None);
        const auto bytes{WholeFile::ReadBytes(dir.path() / "f", c.cap)};
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.text);
    }
}

TEST(WholeFileTest, RefusesWhatIsNotAFileItCanHoldWithTheReason) {
    const testsupport::TempDir dir;
    Write(dir.path() / "six", "123456");
    fs::create_directory(dir.path() / "folder");
    // Opening a pipe for reading normally waits until a writer appears, so a Read that opened it
    // that way would hang the test.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        fs::path file;
        Failure failure;
        std::string reason;
    } cases[]{
        {"one byte over the cap", dir.path() / "six", Failure::TooLarge,
         "is larger than the 5 bytes such a file may hold"},
        {"a folder", dir.path() / "folder", Failure::Folder, "is a folder, not a file"},
        {"nothing there", dir.path() / "none", Failure::Missing, "does not exist"},
        {"below a file", dir.path() / "six" / "x", Failure::Missing, "does not exist"},
        // Neither may block or read for ever.
        {"an endless device", "/dev/zero", Failure::NotRegular, "is not a regular file (a device, a pipe or a socket)"},
        {"a pipe without a writer", dir.path() / "pipe", Failure::NotRegular,
         "is not a regular file (a device, a pipe or a socket)"},
        // A regular file whose first read fails (the page at address 0 is never mapped), for every user.
        {"a read that fails", "/proc/self/mem", Failure::Unreadable, "cannot be read (Input/output error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Failure failure{Failure::None};
        // The cap of 5 is one less than the six bytes in "six"; the other rows fail whatever the
        // cap.
        const auto text{WholeFile::Read(c.file, 5, &failure)};
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error(), c.file.string() + ": " + c.reason);
        EXPECT_EQ(failure, c.failure);
    }
}

TEST(WholeFileTest, AFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every file";
    }
    const testsupport::TempDir dir;
    Write(dir.path() / "secret", "x");
    // Only the file loses its permissions. The folder stays writable, which is what deleting the
    // file afterwards depends on.
    fs::permissions(dir.path() / "secret", fs::perms::none);
    Failure failure{Failure::None};
    const auto text{WholeFile::Read(dir.path() / "secret", 10, &failure)};
    ASSERT_FALSE(text);
    EXPECT_EQ(failure, Failure::Unreadable);
    EXPECT_EQ(text.error(), (dir.path() / "secret").string() + ": cannot be opened (Permission denied)");
}

}  // namespace
}  // namespace runtime

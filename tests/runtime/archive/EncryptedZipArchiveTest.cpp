/*
 * Checks EncryptedZipArchive from both sides: archives it writes are inspected with libzip and 7z,
 * and archives built by those tools, or damaged byte by byte, are given to ReadEntry. A read
 * yields the content of the one expected entry plus lists of refused and ignored names, or an
 * error text and an ArchiveFailure kind. The tests work in a temporary folder each, which also
 * lets them count its files to notice anything left behind.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/archive/EncryptedZipArchive.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"
#include "tests/support/SourceTree.h"

namespace runtime::archive {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::SourceDir;

// A test's own folder (removed afterwards) and the paths of files in it.
class TempFolder {
public:
    std::string File(const std::string& name) const { return (dir_.path() / name).string(); }
    const fs::path& Path() const { return dir_.path(); }

private:
    testsupport::TempDir dir_;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The stream closes on return, so callers can open, resize or read the file at once.
void WriteText(const std::string& path, std::string_view text) {
    std::ofstream out{path, std::ios::binary};
    out << text;
}

// The shell's command -v exits with 0 when it finds the program, so this asks for 7z without
// running it.
bool Has7z() { return std::system("command -v 7z >/dev/null 2>&1") == 0; }

// The redirection binds to the last command of the string. In a "cd ... && 7z ..." chain it
// silences 7z, while an error from cd would still be printed.
int RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

const std::string kPassword = "Qorvintapule";
const std::string kJson = R"({"gameSettings":{"currentLanguage":3},"version":"0.1"})";

TEST(EncryptedZipArchiveTest, WritesOneAes256EntryAndReadsItBack) {
    TempFolder dir;
    const std::string zip = dir.File("gameDB.zip");
    const auto content = Bytes(kJson);
    ASSERT_TRUE(EncryptedZipArchive::WriteSingleEntry(zip, "gameDB.kvtool", content, kPassword).has_value());

    int code = 0;
    // Opened with libzip directly, so that the encryption method is confirmed without relying on
    // ReadEntry.
    zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(archive, "gameDB.kvtool", 0, &stat), 0);
    EXPECT_EQ(stat.encryption_method, ZIP_EM_AES_256);
    // Frees the handle without writing anything back to the file.
    zip_discard(archive);
    // Entry names stay readable in an encrypted zip, so the search is for a word from the content.
    EXPECT_EQ(ReadFile(zip).find("currentLanguage"), std::string::npos);  // nothing in the clear

    // Writing again replaces the archive whole and leaves no temporary file beside it.
    ASSERT_TRUE(EncryptedZipArchive::WriteSingleEntry(zip, "gameDB.kvtool", Bytes("{}"), kPassword).has_value());
    // The one remaining file is the archive itself.
    EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, fs::directory_iterator{}), 1);
    auto entry = EncryptedZipArchive::ReadEntry(zip, "gameDB.kvtool", kPassword);
    ASSERT_TRUE(entry.has_value()) << entry.error();
    EXPECT_EQ(entry->content, Bytes("{}"));
    EXPECT_TRUE(entry->refused.empty());
}

// Most rows start from a valid archive with one thing changed, so that the reported kind can be
// traced to that change. The kinds keep apart a wrong password, an absent archive, an absent
// entry, and an archive that is there but cannot be used.
TEST(EncryptedZipArchiveTest, ReportsEachKindOfFailure) {
    TempFolder dir;
    const std::string zip = dir.File("gameDB.zip");
    ASSERT_TRUE(EncryptedZipArchive::WriteSingleEntry(zip, "gameDB.kvtool", Bytes(kJson), kPassword).has_value());
    const std::string garbage = dir.File("garbage.zip");
    WriteText(garbage, "this is not a zip archive at all");
    const std::string truncated = dir.File("truncated.zip");
    const std::string whole = ReadFile(zip);
    // A zip keeps its central directory at the end, so the first half alone has lost the index of
    // its entries.
    WriteText(truncated, whole.substr(0, whole.size() / 2));
    const std::string flipped = dir.File("flipped.zip");
    std::string damaged = whole;
    // The first byte of the encrypted data: after the local header, its name and extra field, the 16-byte salt
    // and the 2-byte password verifier.
    const auto u16 = [&](std::size_t at) {
        // Reads a little-endian 16-bit field. Going through unsigned char matters: a byte such as
        // 0xFF in a signed char would widen to a negative number and set all the high bits. The
        // bytes 0x0D 0x00 give 13, the length of "gameDB.kvtool".
        return static_cast<std::size_t>(static_cast<unsigned char>(whole[at])) |
               (static_cast<std::size_t>(static_cast<unsigned char>(whole[at + 1])) << 8);
    };
    // The fixed part of a local header is 30 bytes, with the name length at offset 26 and the
    // extra field length at 28. With a 13-byte name and an 11-byte extra field the data would
    // start at 30 + 13 + 11 + 16 + 2 = 72.
    const std::size_t dataStart = 30 + u16(26) + u16(28) + 16 + 2;
    // XOR with a non-zero mask changes the byte whatever it was, so the damage cannot turn out to
    // be a no-op.
    damaged[dataStart] = static_cast<char>(damaged[dataStart] ^ 0x5A);
    WriteText(flipped, damaged);
    // An entry stored without compression, with one byte changed in its data and, separately, in its
    // authentication code: both still decrypt to text of the right length, only the entry's checks tell.
    const std::string stored = dir.File("stored.zip");
    {
        // Built with libzip because WriteSingleEntry takes no compression setting. Without
        // compression there is no inflate step that could stumble over the changed byte and hide a
        // missing authentication check.
        int code = 0;
        zip_t* archive = zip_open(stored.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(archive, nullptr);
        // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it, so
        // the data must live until zip_close reads it.
        zip_source_t* source = zip_source_buffer(archive, kJson.data(), kJson.size(), 0);
        const auto index = static_cast<zip_uint64_t>(zip_file_add(archive, "gameDB.kvtool", source, 0));
        zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
        zip_file_set_encryption(archive, index, ZIP_EM_AES_256, kPassword.c_str());
        // Compression, encryption and writing happen here; before this call succeeds there is no
        // archive to read back.
        ASSERT_EQ(zip_close(archive), 0);
    }
    const std::string storedWhole = ReadFile(stored);
    const auto storedU16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(storedWhole[at])) |
               (static_cast<std::size_t>(static_cast<unsigned char>(storedWhole[at + 1])) << 8);
    };
    const std::size_t storedData = 30 + storedU16(26) + storedU16(28) + 16 + 2;
    // This position holds because a stored entry has its plain length, and AES in counter mode
    // adds no padding.
    const std::size_t storedCode = storedData + kJson.size();  // the 10-byte code follows the data
    const std::string changedText = dir.File("changed-text.zip");
    const std::string changedCode = dir.File("changed-code.zip");
    // Offset 5 falls inside the JSON text, and offset 9 is the last byte of the 10-byte code, so a
    // comparison that stopped early would miss it.
    for (const auto& [path, at] : {std::pair{changedText, storedData + 5}, std::pair{changedCode, storedCode + 9}}) {
        std::string bytes = storedWhole;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        WriteText(path, bytes);
    }
    // The untouched archive must read well; otherwise the two changed copies could fail for some
    // other reason.
    ASSERT_TRUE(EncryptedZipArchive::ReadEntry(stored, "gameDB.kvtool", kPassword).has_value());
    // A folder where the archive belongs, and a file far larger than an archive of one capped entry.
    const std::string folder = dir.File("folder.zip");
    std::filesystem::create_directory(folder);
    const std::string huge = dir.File("huge.zip");
    WriteText(huge, whole);
    // Growing the file adds zero bytes at its end and brings it to 4194305 bytes, one over the
    // limit.
    std::filesystem::resize_file(huge, EncryptedZipArchive::kMaxArchiveBytes + 1);

    static const struct {
        const char* name;
        std::string path;
        std::string entry;
        std::string password;
        ArchiveFailure failure;
    } cases[] = {
        {"wrong password", zip, "gameDB.kvtool", "qorvintapule", ArchiveFailure::WrongPassword},
        {"no password", zip, "gameDB.kvtool", "", ArchiveFailure::WrongPassword},
        {"no archive", dir.File("none.zip"), "gameDB.kvtool", kPassword, ArchiveFailure::Missing},
        {"not a zip", garbage, "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        {"truncated", truncated, "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        {"damaged data", flipped, "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        {"changed stored text", changedText, "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        {"changed authentication code", changedCode, "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        {"other entry name", zip, "other.kvtool", kPassword, ArchiveFailure::EntryMissing},
        {"a folder", folder, "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        {"a device", "/dev/zero", "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        {"too large", huge, "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
        // Its entry claims an encryption method libzip does not know; opening it anyway leaks inside libzip.
        {"unknown encryption method", (SourceDir() / "fuzz/corpus/zip_archive/unsupported_encryption.zip").string(),
         "gameDB.kvtool", kPassword, ArchiveFailure::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveFailure failure{ArchiveFailure::None};
        auto entry = EncryptedZipArchive::ReadEntry(c.path, c.entry, c.password, &failure);
        ASSERT_FALSE(entry.has_value());
        EXPECT_EQ(failure, c.failure) << entry.error();
        // No failure message may contain the right password, not even in rows where it was the one
        // supplied.
        EXPECT_EQ(entry.error().find(kPassword), std::string::npos);
    }
    // These three cases share the kind Damaged, so only their texts show that each was stopped for
    // its own reason.
    EXPECT_EQ(EncryptedZipArchive::ReadEntry(folder, "gameDB.kvtool", kPassword).error(),
              "a folder stands where the archive should be");
    EXPECT_EQ(EncryptedZipArchive::ReadEntry("/dev/zero", "gameDB.kvtool", kPassword).error(),
              "the archive is not a regular file");
    EXPECT_EQ(EncryptedZipArchive::ReadEntry(huge, "gameDB.kvtool", kPassword).error(),
              "the archive holds 4194305 bytes, more than 4194304");
    // The writer does not create missing parent folders; it reports Io.
    ArchiveFailure failure{ArchiveFailure::None};
    EXPECT_FALSE(EncryptedZipArchive::WriteSingleEntry(dir.File("no/such/folder/a.zip"), "gameDB.kvtool", Bytes(kJson),
                                                       kPassword, &failure)
                     .has_value());
    EXPECT_EQ(failure, ArchiveFailure::Io);
}

// Four of the six names are refused as leaving the folder, notes.txt is harmless but ignored, and
// gameDB.kvtool is read. One bad neighbour therefore does not spoil the expected entry.
TEST(EncryptedZipArchiveTest, TakesOnlyTheExpectedEntryAndRefusesNamesThatLeaveTheFolder) {
    TempFolder dir;
    const std::string zip = dir.File("mixed.zip");
    int code = 0;
    zip_t* archive = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    static const char* const names[] = {"../evil.txt",    "/etc/evil", "C:evil",
                                        "sub/../../evil", "notes.txt", "gameDB.kvtool"};
    static const char kData[] = "payload";
    for (const char* name : names) {
        // sizeof counts the terminating zero, so subtracting 1 leaves the 7 bytes of "payload".
        zip_source_t* source = zip_source_buffer(archive, kData, sizeof kData - 1, 0);
        const zip_int64_t index = zip_file_add(archive, name, source, 0);
        // libzip reports failure as -1, which the unsigned cast below would turn into a huge
        // index.
        ASSERT_GE(index, 0) << name;
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, kPassword.c_str());
    }
    ASSERT_EQ(zip_close(archive), 0);

    auto entry = EncryptedZipArchive::ReadEntry(zip, "gameDB.kvtool", kPassword);
    ASSERT_TRUE(entry.has_value()) << entry.error();
    EXPECT_EQ(entry->content, Bytes("payload"));
    EXPECT_EQ(entry->refused.size(), 4u);
    EXPECT_EQ(entry->ignored, std::vector<std::string>{"notes.txt: not the expected entry"});
    // This is where "../evil.txt" would land if an entry name were ever used as a path.
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "evil.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, fs::directory_iterator{}), 1);
}

// An empty reason means the name is safe. Two dots count only as a whole path component, so "a..b"
// passes while "a/../../x" does not. Backslashes separate components too, and a drive prefix is
// refused even without a slash, as in "d:x".
TEST(EncryptedZipArchiveTest, UnsafeNames) {
    static const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"gameDB.kvtool", true}, {"dir/file", true},   {"a..b", true},      {"..", false},
        {"../x", false},         {"a/../../x", false}, {"a\\..\\x", false}, {"/abs", false},
        {"\\abs", false},        {"C:\\x", false},     {"d:x", false},      {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncryptedZipArchive::UnsafeNameReason(c.name).empty(), c.safe);
    }
}

// The writer accepts content one byte over kMaxEntryBytes; the refusal comes from ReadEntry, as
// Damaged.
TEST(EncryptedZipArchiveTest, RefusesAnEntryLargerThanTheLimit) {
    TempFolder dir;
    const std::string zip = dir.File("big.zip");
    const std::vector<std::uint8_t> big(EncryptedZipArchive::kMaxEntryBytes + 1, 'x');
    ASSERT_TRUE(EncryptedZipArchive::WriteSingleEntry(zip, "gameDB.kvtool", big, kPassword).has_value());
    ArchiveFailure failure{ArchiveFailure::None};
    auto entry = EncryptedZipArchive::ReadEntry(zip, "gameDB.kvtool", kPassword, &failure);
    ASSERT_FALSE(entry.has_value());
    EXPECT_EQ(failure, ArchiveFailure::Damaged);
    EXPECT_NE(entry.error().find("more than"), std::string::npos);
}

// The archive must open in a common zip tool with the password, as AES-256, and the tool's AES-256 archives
// must open here.
TEST(EncryptedZipArchiveTest, InteroperatesWith7z) {
    if (!Has7z()) {
        GTEST_SKIP() << "7z is not installed";
    }
    TempFolder dir;
    const std::string zip = dir.File("gameDB.zip");
    ASSERT_TRUE(EncryptedZipArchive::WriteSingleEntry(zip, "gameDB.kvtool", Bytes(kJson), kPassword).has_value());
    const std::string listing = dir.File("listing.txt");
    // -slt prints one "Name = value" line per property, the form searched for below. Errors go
    // into the listing as well, so a failed check shows them.
    ASSERT_EQ(std::system(("7z l -slt -p" + kPassword + " '" + zip + "' > '" + listing + "' 2>&1").c_str()), 0);
    const std::string list = ReadFile(listing);
    EXPECT_NE(list.find("Path = gameDB.kvtool"), std::string::npos) << list;
    EXPECT_NE(list.find("Encrypted = +"), std::string::npos) << list;
    EXPECT_NE(list.find("Method = AES-256"), std::string::npos) << list;
    const std::string out = dir.File("out");
    // -y answers prompts in advance, so that 7z cannot wait for input.
    ASSERT_EQ(RunQuietly("7z x -y -p" + kPassword + " -o'" + out + "' '" + zip + "'"), 0);
    EXPECT_EQ(ReadFile(out + "/gameDB.kvtool"), kJson);
    // Shows that 7z really tests the password, which a successful extraction alone would not
    // prove.
    EXPECT_NE(RunQuietly("7z t -pwrong '" + zip + "'"), 0);

    const std::string theirs = dir.File("theirs.zip");
    WriteText(dir.File("gameDB.kvtool"), kJson);
    // The cd makes 7z store the bare name "gameDB.kvtool", the one ReadEntry is asked for.
    // -mem=AES256 is needed because 7z otherwise encrypts zip entries with the older ZipCrypto.
    ASSERT_EQ(RunQuietly("cd '" + dir.Path().string() + "' && 7z a -tzip -mem=AES256 -p" + kPassword + " '" + theirs +
                         "' gameDB.kvtool"),
              0);
    auto entry = EncryptedZipArchive::ReadEntry(theirs, "gameDB.kvtool", kPassword);
    ASSERT_TRUE(entry.has_value()) << entry.error();
    EXPECT_EQ(entry->content, Bytes(kJson));
    ArchiveFailure failure{ArchiveFailure::None};
    EXPECT_FALSE(EncryptedZipArchive::ReadEntry(theirs, "gameDB.kvtool", "wrong", &failure).has_value());
    EXPECT_EQ(failure, ArchiveFailure::WrongPassword);
}

}  // namespace
}  // namespace runtime::archive

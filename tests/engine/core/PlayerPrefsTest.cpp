/*
 * Checks that integer and text preferences survive an engine restart and that a damaged, oversized
 * or unreadable file costs as little data as possible. The tests drive the static PlayerPrefs
 * calls, which work on one file in the test's data folder, and call RestartEngine so that later
 * reads must come from that file and not from memory. Tests that need particular content write the
 * raw bytes first and restart afterwards, then compare the values read, the log and what is left
 * on disk. Values reach the file through Save, a pause or a quit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/PreferencesStore.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace {

using engine::PlayerPrefs;

// Gives the tests raw access to the file behind PlayerPrefs. The paths are worked out from
// dataDir() at every call, so nothing here has to be set up.
class PlayerPrefsTest : public testsupport::EngineTest {
public:
    std::filesystem::path File() const { return dataDir() / PlayerPrefs::kFileName; }
    std::filesystem::path BadFile() const { return dataDir() / "prefs.txt.bad"; }
    // Binary mode keeps the bytes exactly as given, so carriage returns and NULs reach the reader
    // unchanged on every platform. Existing content is replaced, and the stream closes on return,
    // so the text is on disk before a following RestartEngine.
    void WriteFile(const std::string& text) const {
        std::ofstream out{File(), std::ios::binary};
        out << text;
    }
    std::string ReadFile() const { return testsupport::ReadFile(File()); }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOnceSaved) {
    // A default is handed back but not stored: the key must still be absent on the next line.
    EXPECT_EQ(PlayerPrefs::GetInt("requestCount", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("requestCount"));
    PlayerPrefs::SetInt("requestCount", 3);
    PlayerPrefs::SetInt("SPECIAL_VERSION_INDEX", -2);
    // Tab and line break separate fields and entries in the file, and the backslash starts an
    // escape, so this text survives only if it is escaped on writing and unescaped on reading.
    PlayerPrefs::SetString("note", "tab\there, line\nbreak and \\ backslash");
    EXPECT_TRUE(PlayerPrefs::Save());
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("requestCount"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("SPECIAL_VERSION_INDEX"), -2);
    EXPECT_EQ(PlayerPrefs::GetString("note"), "tab\there, line\nbreak and \\ backslash");
    // A key of the other kind reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("note", 5), 5);
    for (const auto& entry : std::filesystem::directory_iterator{dataDir()}) {
        EXPECT_EQ(entry.path().filename(), PlayerPrefs::kFileName) << "no temporary file is left behind";
    }
}

TEST_F(PlayerPrefsTest, DeletingKeysAndAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    // Puts "b" into the file first, so the check after the restart shows that DeleteAll followed
    // by a save also removes what was already on disk.
    PlayerPrefs::Save();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    RestartEngine();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, PausingAndQuittingSaveWhatChanged) {
    PlayerPrefs::SetInt("deltaFrequency", 4);
    // No Save call in this test: the pause has to write the value by itself.
    engine().SetPaused(true);
    EXPECT_NE(ReadFile().find("deltaFrequency\t4"), std::string::npos);
    // Changes the value again after the pause, so that finding 5 in the file proves a second write
    // made by Quit.
    PlayerPrefs::SetInt("deltaFrequency", 5);
    engine().Quit();
    EXPECT_NE(ReadFile().find("deltaFrequency\t5"), std::string::npos);
}

TEST_F(PlayerPrefsTest, ADamagedFileKeepsEveryLineThatReadsAndIsKeptAside) {
    const std::string header{"kelvara-prefs 1\n"};
    const struct {
        const char* name;
        std::string text;
        std::map<std::string, int> kept;
        std::string dropped;
    } cases[] = {
        {"number that is not one",
         header + "i\ta\t1\ni\trequestCount\tthree\ni\tb\t2\n",
         {{"a", 1}, {"b", 2}},
         "line 3: the value is not a whole number"},
        {"unknown kind", header + "x\trequestCount\t3\ni\ta\t1\n", {{"a", 1}}, "line 2: unknown kind of entry"},
        {"bad escape", header + "s\tnote\tbad\\q\ni\ta\t1\n", {{"a", 1}}, "line 2: the text holds a broken escape"},
        {"empty key", header + "i\t\t5\ni\ta\t1\n", {{"a", 1}}, "line 2: the key is empty"},
        {"no tabs", header + "i a 1\ni\tb\t2\n", {{"b", 2}}, "line 2: not a kind, a key and a value separated by tabs"},
        {"repeated key",
         header + "i\ta\t1\ni\ta\t9\n",
         {{"a", 1}},
         "line 3: the key is repeated (the first entry is kept)"},
        {"cut in the middle of a line",
         header + "i\ta\t1\ni\trequestCount\t3",
         {{"a", 1}},
         "line 3: cut short (no line end)"},
        {"damaged header", "kelvara-prefz 1\ni\ta\t1\n", {{"a", 1}}, "line 1: not the header \"kelvara-prefs 1\""},
        {"not our file", "hello world\n", {}, "line 1: not the header \"kelvara-prefs 1\""},
        {"empty file", "", {}, "the file is empty"},
        {"binary garbage", std::string{"\0\xff\x01kelvara", 10}, {}, "line 1: cut short (no line end)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy set aside by the previous case must go, or the comparison further down could
        // pass on an old file.
        std::filesystem::remove(BadFile());
        WriteFile(c.text);
        RestartEngine();
        // The file is read at the first access, not during the restart, so clearing the log here
        // still leaves the damage report to be caught after the GetInt below.
        log().sink().Clear();
        // "requestCount" is in no case's kept list, so the default must come back even where the
        // file holds a damaged entry for it.
        EXPECT_EQ(PlayerPrefs::GetInt("requestCount", 11), 11);
        for (const auto& [key, value] : c.kept) {
            EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
        }
        ASSERT_EQ(log().Lines().size(), 1U);
        EXPECT_TRUE(log().HasFragment("Preferences file '" + File().string() + "' is damaged: kept " +
                                      std::to_string(c.kept.size()) + " entries, dropped " + c.dropped +
                                      "; the damaged file is kept as '" + BadFile().string() + "'"));
        // The file set aside must match the damaged one byte for byte, so nothing is lost for a
        // repair by hand.
        EXPECT_EQ(testsupport::ReadFile(BadFile()), c.text);
        // The kept entries are written back whole at the next save; the damage is reported once.
        EXPECT_TRUE(PlayerPrefs::Save());
        RestartEngine();
        log().sink().Clear();
        for (const auto& [key, value] : c.kept) {
            EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
        }
        EXPECT_TRUE(log().Lines().empty());
    }
}

TEST_F(PlayerPrefsTest, ManyDamagedLinesAreCountedNotAllNamed) {
    std::string text{"kelvara-prefs 1\n"};
    for (int i = 0; i < 25; ++i) {
        text += "junk\n";
    }
    WriteFile(text + "i\tkept\t4\n");
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 4);
    EXPECT_TRUE(log().HasFragment("line 11: not a kind, a key and a value separated by tabs; and 15 more lines"));
    EXPECT_FALSE(log().HasFragment("line 12:"));
}

TEST_F(PlayerPrefsTest, WindowsLineEndsReadAsTheyWereMeant) {
    // The carriage return belongs to the line end: left in place it would spoil the header and the
    // number and turn the text into "hi\r".
    WriteFile("kelvara-prefs 1\r\ni\ta\t1\r\ns\tnote\thi\r\n");
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("note"), "hi");
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadGivesDefaultsAndIsNotLost) {
    // Too large for a preferences file: moved aside before a save could replace it.
    WriteFile("kelvara-prefs 1\n" + std::string(engine::PreferencesStore::kMaxFileBytes, 'x') + "\n");
    // The header line of 16 bytes and the final line break put the file 17 bytes over the limit.
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 3);
    EXPECT_TRUE(log().HasFragment("Preferences file cannot be read: " + File().string() + ": is larger than the "));
    EXPECT_TRUE(log().HasFragment("; it was moved to '" + BadFile().string() + "'; using defaults"));
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_GT(std::filesystem::file_size(BadFile()), engine::PreferencesStore::kMaxFileBytes);

    // A folder in the file's place: defaults, and the save says why it fails.
    std::filesystem::create_directory(File());
    // The oversized file was moved away above, which freed its name for the folder.
    RestartEngine();
    log().sink().Clear();
    EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 3);
    EXPECT_TRUE(
        log().Has("Preferences file cannot be read: " + File().string() + ": is a folder, not a file; using defaults"));
    // Gives the save something to write; it must fail and leave the folder standing.
    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(PlayerPrefsTest, KeysAndTextsTheFileCannotHoldAreRefused) {
    PlayerPrefs::SetInt("kept", 1);
    // Tabs and line breaks would split an entry when the file is read back. The NUL case passes
    // its length of 3, since the string would otherwise end after "a".
    const struct {
        const char* name;
        std::string key;
        std::string reason;
    } cases[] = {
        {"empty", "", "the key is empty"},
        {"tab", "a\tb", "the key holds a tab, a line break or a NUL"},
        {"line break", "a\nb", "the key holds a tab, a line break or a NUL"},
        {"carriage return", "a\rb", "the key holds a tab, a line break or a NUL"},
        {"NUL", std::string{"a\0b", 3}, "the key holds a tab, a line break or a NUL"},
        {"too long", std::string(engine::PreferencesStore::kMaxKeyBytes + 1, 'k'), "the key is longer than 256 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log().sink().Clear();
        EXPECT_FALSE(PlayerPrefs::SetInt(c.key, 2));
        EXPECT_FALSE(PlayerPrefs::SetString(c.key, "x"));
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
        // SetInt reports just success or failure; TrySetInt also carries the reason, in the same
        // words as the log.
        const auto refused = PlayerPrefs::TrySetInt(c.key, 2);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), c.reason);
        EXPECT_TRUE(log().HasFragment("not stored: " + c.reason));
    }
    // One byte over the limit, 65537 in all.
    const auto longText =
        PlayerPrefs::TrySetString("note", std::string(engine::PreferencesStore::kMaxTextBytes + 1, 't'));
    ASSERT_FALSE(longText);
    EXPECT_EQ(longText.error(), "the text is longer than 65536 bytes");
    // The largest key is fine.
    EXPECT_TRUE(PlayerPrefs::SetInt(std::string(engine::PreferencesStore::kMaxKeyBytes, 'k'), 5));
    EXPECT_TRUE(PlayerPrefs::Save());
    RestartEngine();
    log().sink().Clear();
    // The refused calls must not have disturbed the entries that were accepted.
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(std::string(engine::PreferencesStore::kMaxKeyBytes, 'k')), 5);
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(PlayerPrefsTest, TheStoreStopsShortOfAFileTheReaderWouldRefuse) {
    const std::string text(engine::PreferencesStore::kMaxTextBytes, 'v');
    int stored = 0;
    // Fills the store until a text is refused. Sixteen texts of 65536 bytes are 1048576 bytes by
    // themselves, with no room left for the header and keys, so at most 15 fit.
    while (PlayerPrefs::TrySetString("note" + std::to_string(stored), text)) {
        ++stored;
    }
    ASSERT_GT(stored, 10);
    // Repeats the call that ended the loop to get its error text.
    const auto refused = PlayerPrefs::TrySetString("note" + std::to_string(stored), text);
    EXPECT_EQ(refused.error(), "the preferences would be larger than the 1048576 bytes their file may hold");
    // Replacing an entry by a shorter one still works at the limit.
    EXPECT_TRUE(PlayerPrefs::SetInt("note0", 1));
    EXPECT_TRUE(PlayerPrefs::Save());
    // A larger file would be moved aside at the next start, as the test of an unreadable file
    // shows, and everything in it would read as defaults.
    EXPECT_LE(std::filesystem::file_size(File()), engine::PreferencesStore::kMaxFileBytes);
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("note0"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("note" + std::to_string(stored - 1)), text);
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(PlayerPrefsTest, AMissingFileIsNoDamage) {
    // Nothing has been saved, so the new engine finds no file, which must pass silently.
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("x", 1), 1);
    EXPECT_TRUE(log().Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(BadFile()));
}

TEST_F(PlayerPrefsTest, TheFileFollowsTheDataFolder) {
    testsupport::TempDir other;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    engine().application().SetPersistentDataPath(other.path());
    // Once the data path changes, the values of the old folder no longer answer, although "a" was
    // saved there.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    EXPECT_TRUE(std::filesystem::exists(other.path() / PlayerPrefs::kFileName));
}

}  // namespace

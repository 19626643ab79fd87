/*
 * Follows the player data from memory through JSON and a string stream into an encrypted archive
 * and back. SaveLoadManager is used through static calls, so its data and password carry over from
 * one call to the next, and tests put marker values in memory to tell a real load from one that
 * changed nothing. Failure cases check the returned error or the log, and that no plain copy is
 * left. The last test leaves out the fixture, to see Save refuse without its thread.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "connection/SaveLoadManager.h"
#include "runtime/archive/EncryptedZipArchive.h"
#include "runtime/nrbf/StringRootCodec.h"
#include "tests/connection/SaveFilesTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Has to equal the built-in password, since tests without a usable settings file read and write
// archives with it.
constexpr const char* kPassword = "Qorvintapule";

class PlayerDataFilesTest : public SaveFilesTest {
protected:
    fs::path archive() const { return playerData() / "gameDB.zip"; }
    fs::path plain() const { return playerData() / "gameDB.kvtool"; }

    // Sees the lines logged so far, so it belongs after the calls it is meant to cover.
    void ExpectPasswordNeverLogged() {
        for (const std::string& line : log().Lines()) {
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        }
    }
};

TEST_F(PlayerDataFilesTest, SaveAndLoadRoundTripThroughTheArchive) {
    EXPECT_FALSE(SaveLoadManager::CheckSavedData());
    SaveLoadManager::GetPlayerData().gameSettings.audioSettings.bgmVolume = 0.5f;
    // The one call between setting the volume and finding an archive: changing the language also
    // saves, and takes the volume along.
    ASSERT_TRUE(SaveLoadManager::UpdateLanguage(static_cast<Language>(3)).has_value());
    EXPECT_TRUE(SaveLoadManager::CheckSavedData());
    EXPECT_FALSE(fs::exists(plain()));
    // The lines of one save, in the order they come.
    const std::vector<std::string> saveLines{"Saving current player data to the saved files",
                                             "Waiting for saving thread", "SaveFunc() called.", "Zipping",
                                             "Profile Synced"};
    // Filtering keeps the log's order and repeats, so the comparison also fails when a line comes
    // twice or too early.
    std::vector<std::string> seen;
    for (const std::string& line : log().Lines()) {
        if (std::find(saveLines.begin(), saveLines.end(), line) != saveLines.end()) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, saveLines);

    // Puts the language back to 1, so the 3 found after Load must come from the archive. The
    // volume of 0.5 has an exact binary form and can be compared for equality.
    SaveLoadManager::ClearPlayerData();
    EXPECT_TRUE(log().Has("Clearing current player data to prevent duplicate info"));
    EXPECT_EQ(static_cast<int>(SaveLoadManager::GetPlayerData().gameSettings.currentLanguage), 1);
    ASSERT_TRUE(SaveLoadManager::Load().has_value());
    const PlayerData& data = SaveLoadManager::GetPlayerData();
    EXPECT_EQ(static_cast<int>(data.gameSettings.currentLanguage), 3);
    EXPECT_EQ(data.gameSettings.audioSettings.bgmVolume, 0.5f);
    EXPECT_EQ(data.version, "0.1");
    EXPECT_TRUE(log().Has(data.ToJson()));
    EXPECT_FALSE(fs::exists(plain()));
    ExpectPasswordNeverLogged();

    // The archive holds the player data as a string stream, encrypted with the password.
    auto entry = runtime::archive::EncryptedZipArchive::ReadEntry(archive().string(), "gameDB.kvtool", kPassword);
    ASSERT_TRUE(entry.has_value()) << entry.error();
    // A stream that fails to decode turns into an empty string here and shows up as a mismatch
    // with the JSON.
    EXPECT_EQ(runtime::nrbf::StringRootCodec::Decode(entry->content).value_or(""), data.ToJson());
}

TEST_F(PlayerDataFilesTest, TheArchiveOpensOnlyWithThePasswordSetting) {
    ASSERT_TRUE(SaveLoadManager::Save().has_value());
    EXPECT_FALSE(
        runtime::archive::EncryptedZipArchive::ReadEntry(archive().string(), "gameDB.kvtool", "guess").has_value());

    // Another password set for the data folder: the archive written with the default no longer opens.
    std::ofstream{dataDir() / "archive-settings.json"} << R"({"archivePassword":"another-one"})";
    // Start picks up the password setting, so it has to follow the write. The temporary stream
    // above closes at the end of its statement, so the file is complete by now.
    SaveLoadManager::Start();
    // Set in memory after the last save, so the archive does not hold it; finding it still true
    // shows that the failed load replaced nothing.
    SaveLoadManager::GetPlayerData().gameSettings.audioSettings.isMuted = true;
    auto loaded = SaveLoadManager::Load();
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error(), "wrong password");
    EXPECT_TRUE(log().Has("HBX Cannot open the player data archive: wrong password"));
    EXPECT_TRUE(SaveLoadManager::GetPlayerData().gameSettings.audioSettings.isMuted);  // unchanged

    // Saving does not need to open the old archive, so a file under another password is simply
    // replaced.
    ASSERT_TRUE(SaveLoadManager::Save().has_value());  // written with the setting's value now
    EXPECT_TRUE(runtime::archive::EncryptedZipArchive::ReadEntry(archive().string(), "gameDB.kvtool", "another-one")
                    .has_value());
    EXPECT_TRUE(SaveLoadManager::Load().has_value());
    ExpectPasswordNeverLogged();
    for (const std::string& line : log().Lines()) {
        EXPECT_EQ(line.find("another-one"), std::string::npos) << line;
    }
}

// The plain player data never stays on disk: not after a save or a load, not when either fails, and a
// leftover of an older build goes at the next save or load.
TEST_F(PlayerDataFilesTest, NoPlainPlayerDataIsLeftBehind) {
    fs::create_directories(playerData());
    std::ofstream{plain()} << "leftover";
    ASSERT_TRUE(SaveLoadManager::Save().has_value());
    EXPECT_FALSE(fs::exists(plain()));

    std::ofstream{plain()} << "leftover";
    ASSERT_TRUE(SaveLoadManager::Load().has_value());
    EXPECT_FALSE(fs::exists(plain()));

    // A damaged archive: the load fails, reports why, and leaves nothing behind.
    std::ofstream{archive(), std::ios::trunc} << "PK\x03\x04 not really";
    // The bytes above begin with the ZIP signature but no archive follows. This version text is in
    // no archive, so it would vanish if a failed load touched the data.
    SaveLoadManager::GetPlayerData().version = "kept";
    auto loaded = SaveLoadManager::Load();
    ASSERT_FALSE(loaded.has_value());
    EXPECT_TRUE(log().HasFragment("HBX Cannot read the player data archive: the archive is damaged"));
    EXPECT_EQ(SaveLoadManager::GetPlayerData().version, "kept");
    EXPECT_FALSE(fs::exists(plain()));

    // An archive that cannot be written (a folder in its place): Save reports it and returns.
    fs::remove(archive());
    // The inner folder keeps the blocking one non-empty, so a plain remove cannot clear the way
    // for the new archive.
    fs::create_directories(archive() / "blocker");
    auto saved = SaveLoadManager::Save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(log().HasFragment("HBX Cannot write the player data archive: "));
    EXPECT_TRUE(log().Has("Profile Synced"));
    EXPECT_FALSE(fs::exists(plain()));
}

TEST_F(PlayerDataFilesTest, FoldersInPlaceOfTheSettingsOrTheArchiveAreReportedAndSavingGoesOn) {
    fs::create_directory(dataDir() / "archive-settings.json");
    SaveLoadManager::Start();
    EXPECT_TRUE(
        log().Has("HBX archive-settings.json: cannot be read: " + (dataDir() / "archive-settings.json").string() +
                  ": is a folder, not a file; the built-in password is used"));
    // An unreadable settings entry does not stop saving: the built-in password serves for both the
    // save and the load.
    ASSERT_TRUE(SaveLoadManager::Save().has_value());
    EXPECT_TRUE(SaveLoadManager::Load().has_value());

    fs::remove(archive());
    fs::create_directory(archive());
    const auto loaded = SaveLoadManager::Load();
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error(), "a folder stands where the archive should be");
    EXPECT_TRUE(log().Has("HBX Cannot read the player data archive: a folder stands where the archive should be"));
}

TEST_F(PlayerDataFilesTest, MissingFolderOrArchiveIsNotAnError) {
    // Both cases succeed, but a missing folder is silent while a folder without an archive logs a
    // line, so the order of these steps matters.
    EXPECT_TRUE(SaveLoadManager::Load().has_value());
    EXPECT_FALSE(log().Has("No Save File Found"));
    fs::create_directories(playerData());
    EXPECT_TRUE(SaveLoadManager::Load().has_value());
    EXPECT_TRUE(log().Has("No Save File Found"));
}

TEST_F(PlayerDataFilesTest, ReadsOnlyTheExpectedEntryAndRefusesNamesThatLeaveTheFolder) {
    fs::create_directories(playerData());
    const std::string json = R"({"gameSettings":{"currentLanguage":9},"version":"0.1"})";
    const auto stream = runtime::nrbf::StringRootCodec::Encode(json);
    int code = 0;
    // Built with libzip directly, to place an entry whose name points out of the folder ahead of
    // the expected one.
    zip_t* za = zip_open(archive().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const char* name : {"../../escape.txt", "gameDB.kvtool"}) {
        // The last argument, 0, leaves the buffer with the caller, and libzip reads it when the
        // archive is closed, so stream must live until zip_close.
        zip_source_t* src = zip_source_buffer(za, stream.data(), stream.size(), 0);
        const auto index = static_cast<zip_uint64_t>(zip_file_add(za, name, src, 0));
        zip_file_set_encryption(za, index, ZIP_EM_AES_256, kPassword);
    }
    ASSERT_EQ(zip_close(za), 0);

    ASSERT_TRUE(SaveLoadManager::Load().has_value());
    EXPECT_EQ(static_cast<int>(SaveLoadManager::GetPlayerData().gameSettings.currentLanguage), 9);
    EXPECT_TRUE(log().Has("HBX Refused archive entry ../../escape.txt: the name leaves the folder"));
    // From PlayerData, "../../escape.txt" climbs to the parent of the data folder; the next check
    // covers a climb of one level.
    EXPECT_FALSE(fs::exists(dataDir().parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(dataDir() / "escape.txt"));
}

TEST_F(PlayerDataFilesTest, LoadByEmailUsesTheEmailFolderAndRefusesOtherText) {
    // An archive in the email's folder.
    const std::string email = "ann.lee+eeg@example.co.uk";
    const std::string json = R"({"gameSettings":{"currentLanguage":5},"version":"0.1"})";
    const auto stream = runtime::nrbf::StringRootCodec::Encode(json);
    fs::create_directories(dataDir() / email);
    ASSERT_TRUE(runtime::archive::EncryptedZipArchive::WriteSingleEntry((dataDir() / email / "gameDB.zip").string(),
                                                                        "gameDB.kvtool", stream, kPassword)
                    .has_value());
    // Reads from the folder named after the email, below the data folder, not from PlayerData,
    // which this test does not create.
    ASSERT_TRUE(SaveLoadManager::Load(email).has_value());
    EXPECT_EQ(static_cast<int>(SaveLoadManager::GetPlayerData().gameSettings.currentLanguage), 5);

    for (const char* bad : {"../PlayerData", "a/b@example.com", "a\\b@example.com", "a..b@example.com",
                            "user@exa..mple.com", "/etc@example.com", "no-at-sign", "@example.com", "user@",
                            "user@localhost", "two@@example.com", "sp ace@example.com"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SaveLoadManager::IsValidEmailFolder(bad));
        // Each refused text logs the same line, so without clearing, the first one would satisfy
        // the check for the rest.
        log().sink().Clear();
        EXPECT_FALSE(SaveLoadManager::Load(bad).has_value());
        EXPECT_TRUE(log().Has("HBX Refused to load player data: the email is not a plain email address"));
    }
}

// The save thread, found by its name among the process's threads, runs at a lower priority than the caller.
TEST_F(PlayerDataFilesTest, TheSaveThreadRunsBelowNormalPriority) {
    const auto niceOf = [](const fs::path& task) {
        std::ifstream in{task / "stat"};
        const std::string stat{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
        // The thread name stands in parentheses and may itself hold spaces or parentheses, so
        // fields are counted from the last ")"; the 2 skips it and the space after it.
        std::istringstream fields{stat.substr(stat.rfind(')') + 2)};
        std::string field;
        // Seventeen reads: i = 0 gives field 3, and i = 16 gives field 19.
        for (int i = 0; i <= 16; ++i) {  // from the state (field 3) to the nice value (field 19)
            fields >> field;
        }
        return std::stoi(field);
    };
    ASSERT_TRUE(SaveLoadManager::Save().has_value());  // the thread has started and taken its place by now
    std::optional<int> saveNice;
    for (const auto& task : fs::directory_iterator{"/proc/self/task"}) {
        std::ifstream comm{task.path() / "comm"};
        std::string name;
        std::getline(comm, name);
        // Linux keeps at most 15 characters of a thread name, so a longer constant would not match
        // here.
        if (name == SaveLoadManager::kSaveThreadName) {
            saveNice = niceOf(task.path());
        }
    }
    ASSERT_TRUE(saveNice.has_value());
    // The thread-self entry is the calling thread, whereas self would give the process's main
    // thread.
    const int ownNice = niceOf(fs::path{"/proc/thread-self"});
    // A higher nice value means lower priority, and 19 is the highest. With an own value of 0 the
    // save thread needs at least 1; with 19 nothing could be greater, so the limit of 18 lets 19
    // pass.
    EXPECT_GT(*saveNice, std::min(ownNice, 18));
}

TEST(SaveLoadManagerWithoutStartTest, SaveAndLoadNeedTheSaveFilesSetUp) {
    // Ends what an earlier test in this process may have started, so the result does not depend on
    // test order.
    SaveLoadManager::Stop();
    // Path may be left from another test in this process; the thread is what Save needs.
    EXPECT_FALSE(SaveLoadManager::Save().has_value());
}

}  // namespace

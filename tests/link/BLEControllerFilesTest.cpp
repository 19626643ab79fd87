// The BLE controller's files: the client log and the two connection list files.

#include "tests/link/LinkFixture.h"

namespace linktest {
namespace {

// Adds the save folder below the fixture's folder and a way to plant a connection list before the
// controller reads it.
class BLEControllerFilesTest : public LinkFixture {
protected:
    std::filesystem::path SaveFolder() const { return folder / "SaveFile"; }
    void WriteConnectionFile(const std::string& text) {
        // A file stream does not create directories, so the folder has to exist first.
        std::filesystem::create_directories(SaveFolder());
        // Binary mode keeps line ends byte for byte, which the "\r\n" in the reading test relies
        // on.
        std::ofstream{SaveFolder() / "BlueToothConnection.txt", std::ios::binary} << text;
    }
};

TEST_F(BLEControllerFilesTest, TheSaveFolderIsTheDataPathFollowedBySaveFile) {
    EXPECT_EQ(HBX_SDK_ANDROID::BLEConstants::getPATH(), folder.string() + "/SaveFile/");
    // The EEG path is empty until the first EEGController::getInstance() fills it in, so the order
    // of these lines matters.
    EXPECT_EQ(HBX_SDK_ANDROID::EEGConstants::PATH(), "");
    EEGController::getInstance();
    EXPECT_EQ(HBX_SDK_ANDROID::EEGConstants::PATH(), folder.string() + "/SaveFile/");
}

TEST_F(BLEControllerFilesTest, WriteUUIDAppendsANewPairToBothFilesOnce) {
    auto controller = BLEController::getInstance();
    std::map<std::string, std::string> map;

    EXPECT_TRUE(controller->writeUUID("AA:BB", "MCU00000001", map));
    EXPECT_TRUE(controller->writeUUID("CC:DD", "MCU00000002", map));
    // AA:BB is already known, so the new id is refused, and both files and the map keep the first
    // one.
    EXPECT_FALSE(controller->writeUUID("AA:BB", "MCU99999999", map));

    EXPECT_EQ(ReadFile(SaveFolder() / "BlueToothConnection.txt"), "AA:BB,MCU00000001\nCC:DD,MCU00000002\n");
    EXPECT_EQ(ReadFile(SaveFolder() / "BlueToothConnectionMCUID.txt"), "MCU00000001\nMCU00000002\n");
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"AA:BB", "MCU00000001"}, {"CC:DD", "MCU00000002"}}));
}

TEST_F(BLEControllerFilesTest, ReadingSplitsAtTheFirstCommaAndKeepsTheFirstValueOfAKey) {
    // "AA:BB,one,two" gives the value "one,two". Lines without a comma are skipped, the "\r" is
    // dropped, and the later AA:BB loses to the first. An empty value or an empty key is kept, and
    // KNOWN keeps what the caller's map already held.
    WriteConnectionFile("AA:BB,one,two\nno comma here\n\nCC:DD,x\r\nAA:BB,later\nEE:FF,\n,empty key\nKNOWN,file\n");
    std::map<std::string, std::string> map{{"KNOWN", "memory"}};

    BLEController::getInstance()->readBlueToothLocalFile(map);

    EXPECT_EQ(map, (std::map<std::string, std::string>{
                       {"AA:BB", "one,two"}, {"CC:DD", "x"}, {"EE:FF", ""}, {"", "empty key"}, {"KNOWN", "memory"}}));
}

TEST_F(BLEControllerFilesTest, ReadingCreatesAMissingFileEmpty) {
    std::map<std::string, std::string> map;
    BLEController::getInstance()->readBlueToothLocalFile(map);
    EXPECT_TRUE(map.empty());
    ASSERT_TRUE(std::filesystem::exists(SaveFolder() / "BlueToothConnection.txt"));
    EXPECT_EQ(std::filesystem::file_size(SaveFolder() / "BlueToothConnection.txt"), 0u);

    // What is written afterwards is read back.
    EXPECT_TRUE(BLEController::getInstance()->writeUUID("AA:BB", "MCU00000001", map));
    // A new map shows that the pair comes from the file and not from the map given to writeUUID.
    std::map<std::string, std::string> fresh;
    BLEController::getInstance()->readBlueToothLocalFile(fresh);
    EXPECT_EQ(fresh, map);
}

TEST_F(BLEControllerFilesTest, AFailedWriteIsLoggedAndLeavesTheMapAlone) {
    // A file where the folder should be makes every write fail.
    std::ofstream{folder / "SaveFile"} << "not a folder";
    std::map<std::string, std::string> map;
    EXPECT_FALSE(BLEController::getInstance()->writeUUID("AA:BB", "MCU00000001", map));
    // A pair left in the map would count as known, and a later writeUUID for it would be refused
    // although nothing was saved.
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(log.HasFragment("cannot create"));
    BLEController::getInstance()->readBlueToothLocalFile(map);
    EXPECT_TRUE(map.empty());
}

TEST_F(BLEControllerFilesTest, ErrorLogTellsTheListenerAndAppendsStampedLinesToTheClientLog) {
    // The offset moves the file name but not the stamps. 120 minutes are 72,000,000,000 ticks of
    // 100 ns, exactly the difference between this name and the one in the current directory test
    // below.
    SetUtcOffsetMinutes(120);
    auto controller = BLEController::getInstance();
    std::vector<std::string> heard;
    controller->assignErrorLogCallBack([&](const std::string& e) { heard.push_back(e); });

    controller->ErrorLog("first");
    // Thirteen hours lead past midnight to just after noon: 11:20:31 PM on the 22nd becomes
    // 12:20:31 PM on the 23rd. Both lines land in one file, so its name does not follow the clock.
    AdvanceClock(std::chrono::hours{13});
    controller->ErrorLog("second");

    // Named by the local creation time's ticks, stamped in UTC.
    const std::filesystem::path file{folder.string() + "//logs//639335856310000000_client.txt"};
    EXPECT_EQ(controller->clientLogFile(), file);
    EXPECT_EQ(ReadFile(file), "[12/22/2026 11:20:31 PM] first\n[12/23/2026 12:20:31 PM] second\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

// The link has no clock until one is given; reading it then is a wiring fault that shows once and still works.
TEST_F(BLEControllerFilesTest, ALinkWithoutAClockWarnsOnceAndReadsTheSystemClock) {
    using HBX_SDK_ANDROID::LinkClock;
    // Takes away the clock the fixture gave the link.
    LinkClock::UseWallClock(nullptr);
    const auto before = std::chrono::system_clock::now();
    const auto first = LinkClock::Now();
    // A second read without a clock must not add a second warning.
    LinkClock::Now();
    EXPECT_GE(first.utc, before);
    EXPECT_EQ(log.Count(LinkClock::kNoClockWarning), 1);

    // Giving a clock arms the warning again, so taking it away once more raises the count to 2.
    LinkClock::UseWallClock(wallClock);
    EXPECT_EQ(LinkClock::Now().utc, FixedTime().utc);
    LinkClock::UseWallClock(nullptr);
    LinkClock::Now();
    EXPECT_EQ(log.Count(LinkClock::kNoClockWarning), 2);
}

TEST_F(BLEControllerFilesTest, AClientLogThatCannotBeWrittenIsLoggedAndSwallowed) {
    std::ofstream{folder / "logs"} << "not a folder";
    auto controller = BLEController::getInstance();
    controller->ErrorLog("lost line");
    EXPECT_TRUE(log.HasFragment("cannot create"));
    // The lock was released: the next line is written once the folder can be made.
    std::filesystem::remove(folder / "logs");
    controller->ErrorLog("kept line");
    // Just the second line is there: a lost line is not kept back and written later.
    EXPECT_EQ(ReadFile(controller->clientLogFile()), "[12/22/2026 11:20:31 PM] kept line\n");
}

TEST_F(BLEControllerFilesTest, TheClientLogLivesUnderTheCurrentDirectoryWhileThereIsOne) {
    const std::filesystem::path original = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is put back however the test ends.
    // Otherwise later tests would run in a folder that is gone.
    struct Restore {
        std::filesystem::path path;
        ~Restore() { std::filesystem::current_path(path); }
    } restore{original};
    // With no base directory set, the log path follows the current directory.
    BLEController::setClientLogBaseDirectory(std::nullopt);
    const std::filesystem::path working = folder / "working";
    std::filesystem::create_directories(working);
    std::filesystem::current_path(working);
    auto controller = BLEController::getInstance();

    controller->ErrorLog("here");
    const std::filesystem::path file{working.string() + "//logs//639335784310000000_client.txt"};
    EXPECT_EQ(controller->clientLogFile(), file);
    EXPECT_EQ(ReadFile(file), "[12/22/2026 11:20:31 PM] here\n");

    // A current directory removed under the process: the line is lost, not thrown.
    std::filesystem::remove_all(working);
    std::vector<std::string> heard;
    controller->assignErrorLogCallBack([&](const std::string& e) { heard.push_back(e); });
    EXPECT_NO_THROW(controller->ErrorLog("nowhere"));
    // The listener hears the line even though it reached no file.
    EXPECT_EQ(heard, (std::vector<std::string>{"nowhere"}));
    EXPECT_TRUE(log.HasFragment("cannot read the current directory"));
    // The path named a file under the working folder before; now that the folder is gone it is
    // empty.
    EXPECT_EQ(controller->clientLogFile(), std::filesystem::path{});
}

TEST_F(BLEControllerFilesTest, TextAssetsAreReadFromTheAssetsFolderOnly) {
    std::filesystem::create_directories(folder / "assets" / "models");
    std::ofstream{folder / "assets" / "models" / "attention_sv.txt"} << "0.5,1.5";
    // A real file outside the root. Without it, "../secret" would come back empty just because
    // nothing was there.
    std::ofstream{folder / "secret.txt"} << "outside";
    BLEController::setTextAssetRoot(folder / "assets");
    auto controller = BLEController::getInstance();

    EXPECT_EQ(controller->loadSVMText("models/attention_sv"), "0.5,1.5");
    // The ending may be given or left out; both names lead to the same file.
    EXPECT_EQ(controller->loadSVMText("models/attention_sv.txt"), "0.5,1.5");
    // A missing file, a step above the root, an absolute path and an empty name all end alike:
    // empty text and a log line with the name as asked.
    for (const char* name : {"models/missing", "../secret", "/etc/hostname", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(controller->loadSVMText(name), "");
        EXPECT_TRUE(log.Has(std::string{"HBX DLL loadSVMText: no text asset named "} + name));
    }
    // The root is set on the class and not on one controller, so it would carry over into later
    // tests.
    BLEController::setTextAssetRoot({});
}

}  // namespace
}  // namespace linktest

/*
 * Checks the saved headband list both as the manager holds it and as its file stores it. Tests
 * usually drive the manager first, then decode the file or search the log, whose wording is part
 * of what is checked. A load puts new record objects into the list, so tests that compare identity
 * hold their own pointer, and others fetch the list again after a save. The scene tests cover the
 * other half: one manager has to outlive repeated scene builds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "platform/common/PlatformServices.h"
#include "tests/connection/SaveFilesTestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST_F(SaveFilesTest, FirstManagerBecomesThePersistentInstanceAndLaterOnesRemoveThemselves) {
    SavedKVConnectionsManager* first = SavedKVConnectionsManager::instance();
    ASSERT_NE(first, nullptr);
    // These values are read with no further setup call, so they must hold as soon as the fixture
    // has added the save systems.
    EXPECT_EQ(SaveLoadManager::GetPath(), dataDir().string() + "/");
    EXPECT_EQ(platform::PlatformServices::Sleep().Get(), platform::SleepTimeout::NeverSleep);
    EXPECT_EQ(SaveLoadManager::GetPlayerData().version, "0.1");

    AddSaveSystems(*root_);  // the first scene built again
    // The duplicate is expected to be gone once a frame has run, so the child count is read after
    // it.
    RunFrame();
    EXPECT_EQ(SavedKVConnectionsManager::instance(), first);
    EXPECT_EQ(root_->childCount(), 1);
}

class FirstSceneTest : public testsupport::EngineTest {
protected:
    // Managers in the loaded scenes and in the persistent one.
    static int ManagerCount() {
        std::vector<engine::Scene*> scenes;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
            scenes.push_back(engine::SceneManager::GetSceneAt(i));
        }
        // The manager's own scene may be missing from the indexed ones. It is added when absent
        // and skipped when already listed, since counting a scene twice would report two managers
        // where there is one.
        if (SavedKVConnectionsManager* m = SavedKVConnectionsManager::instance()) {
            if (std::find(scenes.begin(), scenes.end(), &m->gameObject().scene()) == scenes.end()) {
                scenes.push_back(&m->gameObject().scene());
            }
        }
        int count = 0;
        for (engine::Scene* scene : scenes) {
            for (engine::GameObject* root : scene->roots()) {
                count += static_cast<int>(root->GetComponentsInChildren<SavedKVConnectionsManager>(true).size());
            }
        }
        return count;
    }
};

// The first scene's builder gains the save systems; loading that scene again never doubles them, and they
// survive every other scene.
TEST_F(FirstSceneTest, TheSaveSystemsOfTheFirstScenePersistAndNeverDouble) {
    // The persistent root stands for the shell's PersistentSystemsParent, which keeps itself across scenes.
    engine::SceneManager::RegisterBuilder("First", [](engine::Scene& scene) {
        // Runs at each load of "First", so the second load builds another root and tries to add
        // the systems again. A count of one at the end means the second set did not stay.
        engine::GameObject* root = engine::GameObject::Create("PersistentSystemsParent", scene);
        engine::Object::DontDestroyOnLoad(root);
        AddSaveSystems(*root);
    });
    engine::SceneManager::RegisterBuilder("Other",
                                          [](engine::Scene& scene) { engine::GameObject::Create("Screen", scene); });
    engine::SceneManager::LoadScene("First");
    RunFrame();
    SavedKVConnectionsManager* first = SavedKVConnectionsManager::instance();
    ASSERT_NE(first, nullptr);
    // The id is kept as a number because the pointer would dangle if a scene load destroyed the
    // manager; the later comparison then needs no access through the old pointer.
    const std::uint64_t firstId = first->instanceId();
    EXPECT_EQ(first->gameObject().scene().name(), engine::SceneManager::kPersistentSceneName);

    engine::SceneManager::LoadScene("Other");
    engine::SceneManager::LoadScene("First");
    RunFrame();
    ASSERT_NE(SavedKVConnectionsManager::instance(), nullptr);
    EXPECT_EQ(SavedKVConnectionsManager::instance()->instanceId(), firstId);
    EXPECT_EQ(ManagerCount(), 1);
    EXPECT_EQ(SaveLoadManager::GetPath(), dataDir().string() + "/");
}

TEST_F(SaveFilesTest, ConnectingTheSameBandTwiceKeepsOneRecord) {
    manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
    auto again = Record("AA:01", "03 | 15 | 2025", "10 : 00 : 00");
    // The differing id tells the two objects apart. The second call matches on the address, so the
    // listed record takes the new date and time but keeps "MCUAA:01", while the recent device
    // carries "another id".
    again->id = "another id";
    manager().UpdateConnectedKelvaraDevicesList(again);

    const auto& list = manager().GetConnectedKelvaraDevicesList();
    ASSERT_EQ(list.savedDevices.size(), 1u);
    EXPECT_EQ(list.savedDevices[0]->dateSaved, "03 | 15 | 2025");
    EXPECT_EQ(list.savedDevices[0]->timeSaved, "10 : 00 : 00");
    EXPECT_EQ(list.savedDevices[0]->id, "MCUAA:01");  // the other fields stay
    ASSERT_NE(list.recentlyConnectedDevice, nullptr);
    EXPECT_EQ(list.recentlyConnectedDevice->id, "another id");  // the newest record itself
    EXPECT_TRUE(log().Has("CONNECTED KELVARA DEVICES LIST: 1"));
    EXPECT_TRUE(log().Has("SAVE KELVARA CONNECTIONS!"));
    EXPECT_TRUE(log().Has("Connected Kelvara devices list found!"));
    EXPECT_TRUE(log().Has("LOADED LIST: 1"));

    const auto stored = StoredList();
    EXPECT_EQ(stored.savedDevices.size(), 1u);
    EXPECT_EQ(stored.records.size(), 2u);  // the recent record is an object of its own
    // The stored version follows additions to the list: the first connect appends a record and the
    // second updates it, which leaves 1, just as five appends leave 5 in the capacity test below.
    EXPECT_EQ(stored.version, 1);
}

TEST_F(SaveFilesTest, RememberSingleDeviceLeavesOnlyTheNewestListed) {
    // With this flag set, storing BB:02 clears the remembered mark of AA:01 but does not remove
    // the record, so the file still lists two.
    manager().b_rememberSingleDevice = true;
    manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
    manager().UpdateConnectedKelvaraDevicesList(Record("BB:02"));
    const auto stored = StoredList();
    ASSERT_EQ(stored.savedDevices.size(), 2u);
    // Entries of savedDevices, like the optional recentlyConnectedDevice, are indices into
    // records, hence the double lookup. Equal indices mean the same stored object, not just equal
    // content.
    EXPECT_FALSE(stored.records[stored.savedDevices[0]].remembered);
    EXPECT_TRUE(stored.records[stored.savedDevices[1]].remembered);
    EXPECT_EQ(stored.records[*stored.recentlyConnectedDevice].address, "BB:02");
    // An appended record is the recent device itself: one object in the file.
    EXPECT_EQ(stored.recentlyConnectedDevice, stored.savedDevices[1]);
}

TEST_F(SaveFilesTest, ForgettingAnotherBandKeepsTheRecentlyConnectedOne) {
    manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
    manager().UpdateConnectedKelvaraDevicesList(Record("BB:02"));
    // What a card does to forget a headband that is not the recent one.
    auto& list = manager().GetConnectedKelvaraDevicesList();
    // Changes the record in memory through the shared list; the update with the whole list, next,
    // is what saves it.
    list.savedDevices[0]->remembered = false;
    manager().UpdateConnectedKelvaraDevicesList(list);

    // Fetched again because a load replaces the record objects, so these checks look at what came
    // back from the file.
    const auto& reloaded = manager().GetConnectedKelvaraDevicesList();
    ASSERT_NE(reloaded.recentlyConnectedDevice, nullptr);
    EXPECT_EQ(reloaded.recentlyConnectedDevice->address, "BB:02");
    ASSERT_EQ(reloaded.savedDevices.size(), 2u);
    EXPECT_FALSE(reloaded.savedDevices[0]->remembered);

    manager().ForgetRecentlyConnectedDevice();
    EXPECT_EQ(manager().GetConnectedKelvaraDevicesList().recentlyConnectedDevice, nullptr);
    EXPECT_FALSE(StoredList().recentlyConnectedDevice.has_value());
    EXPECT_EQ(StoredList().savedDevices.size(), 2u);  // records are never removed
}

TEST_F(SaveFilesTest, RememberingByAddress) {
    manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
    manager().GetConnectedKelvaraDevicesList().savedDevices[0]->remembered = false;
    // Saves the cleared mark first. Otherwise the file would still hold the true value from the
    // first connect, and the last check would pass without the call by address doing anything.
    manager().UpdateConnectedKelvaraDevicesList(manager().GetConnectedKelvaraDevicesList());
    // The saves above logged the same line, so without clearing, the check for no save would fail.
    log().sink().Clear();

    manager().UpdateConnectedKelvaraDevicesList(std::string{"aa:01"});  // not exactly the address
    EXPECT_FALSE(log().Has("SAVE KELVARA CONNECTIONS!"));
    manager().UpdateConnectedKelvaraDevicesList(std::string{"AA:01"});
    EXPECT_TRUE(log().Has("SAVE KELVARA CONNECTIONS!"));
    EXPECT_TRUE(StoredList().records[0].remembered);
}

TEST_F(SaveFilesTest, EverySaveLeavesNewRecordsAndKeepsTheListsCapacityAndVersion) {
    for (int i = 0; i < 5; ++i) {
        manager().UpdateConnectedKelvaraDevicesList(Record("D" + std::to_string(i)));
    }
    // A copy of the pointer, so the old record outlives the reload. That keeps its address
    // readable below and rules out a new record being allocated in the same memory and comparing
    // equal.
    const auto held = manager().GetConnectedKelvaraDevicesList().savedDevices[0];
    manager().ReloadConnectedKelvaraList();
    const auto& list = manager().GetConnectedKelvaraDevicesList();
    EXPECT_NE(list.savedDevices[0], held);  // holders keep the old objects
    EXPECT_EQ(list.savedDevices[0]->address, held->address);
    // Five records with a capacity of 8 show that the list's spare room is restored too; it cannot
    // be told from the number of items.
    EXPECT_EQ(list.savedDevices.Capacity(), 8);
    EXPECT_EQ(list.savedDevices.Version(), 5);
    EXPECT_EQ(StoredList().capacity, 8);
}

TEST_F(SaveFilesTest, MissingOrDamagedFilesLeaveTheListInMemory) {
    manager().ReloadConnectedKelvaraList();  // no folder: nothing happens
    EXPECT_FALSE(log().Has("No connected Kelvara devices list found"));
    // Two kinds of missing file differ: without the folder the reload is silent, and with an empty
    // folder it logs that no list was found.
    fs::create_directories(playerData());
    manager().ReloadConnectedKelvaraList();
    EXPECT_TRUE(log().Has("No connected Kelvara devices list found"));

    manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
    const auto good = ReadBytes(deviceFile());
    auto damaged = good;
    // The shortened copy still begins like a real list, so decoding fails further in than it does
    // for "hello", and the expected reason differs.
    damaged.resize(damaged.size() - 20);
    static const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"truncated", damaged, "is past the end"},
        {"not a stream", {'h', 'e', 'l', 'l', 'o'}, "not an MS-NRBF stream"},
        {"empty", {}, "the stream ends inside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(deviceFile(), c.bytes);
        log().sink().Clear();
        // Compared as a pointer at the end of the loop: a failed load must leave the very same
        // record object in place, not an equal new one.
        const auto before = manager().GetConnectedKelvaraDevicesList().savedDevices[0];
        manager().ReloadConnectedKelvaraList();
        EXPECT_TRUE(log().HasFragment("HBX The saved device list is damaged and was not loaded: byte "));
        EXPECT_TRUE(log().HasFragment(c.reason));
        EXPECT_EQ(manager().GetConnectedKelvaraDevicesList().savedDevices[0], before);
    }
    // A folder in the file's place is said as such, not read.
    fs::remove(deviceFile());
    // The file has to be removed first, since a folder cannot be created where a file of that name
    // exists.
    fs::create_directory(deviceFile());
    log().sink().Clear();
    manager().ReloadConnectedKelvaraList();
    EXPECT_TRUE(
        log().Has("HBX Cannot read the saved device list: " + deviceFile().string() + ": is a folder, not a file"));
    EXPECT_EQ(manager().GetConnectedKelvaraDevicesList().savedDevices.size(), 1u);
}

TEST_F(SaveFilesTest, AFailedWriteKeepsTheNewerListInMemory) {
    manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
    // A folder where the file belongs: the new file cannot replace it.
    fs::remove(deviceFile());
    // The inner folder makes the blocking one non-empty, so a plain remove cannot clear it. Unlike
    // in the last test, no reload call comes between placing the folder and storing the band, and
    // here the write is expected to fail instead of moving the folder aside.
    fs::create_directories(deviceFile() / "blocker");
    manager().UpdateConnectedKelvaraDevicesList(Record("BB:02"));
    EXPECT_TRUE(log().HasFragment("HBX Cannot write the saved device list: "));
    EXPECT_EQ(log().Count("SAVE KELVARA CONNECTIONS!"), 1);  // only the first save went through
    EXPECT_EQ(manager().GetConnectedKelvaraDevicesList().savedDevices.size(), 2u);
    // The one entry is the blocking folder itself; a temporary or set-aside file left beside it
    // would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator{playerData()}, fs::directory_iterator{}), 1);  // nothing aside
}

TEST_F(SaveFilesTest, DeleteSaveFileRemovesTheFolderWithReadOnlyFiles) {
    manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
    WriteBytes(playerData() / "sub" / "locked.txt", {'x'});
    fs::permissions(playerData() / "sub" / "locked.txt", fs::perms::owner_read);
    // On POSIX systems deleting a file needs write permission on its folder, so this line, more
    // than the file's own mode, stands in the way of a plain recursive delete. A process running
    // as root is held back by neither.
    fs::permissions(playerData() / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    SaveLoadManager::DeleteSaveFile();
    EXPECT_FALSE(fs::exists(playerData()));
    EXPECT_TRUE(log().Has("Save file has been deleted!"));

    // With the folder gone the reload finds nothing to read, so deleting the files does not empty
    // the list in memory.
    manager().ReloadConnectedKelvaraList();
    EXPECT_EQ(manager().GetConnectedKelvaraDevicesList().savedDevices.size(), 1u);
}

}  // namespace

TEST_F(SaveFilesTest, AnUnreadableListIsKeptUntilABandIsStoredThenMovedAside) {
    static const struct {
        const char* name;
        bool folder;
        const char* logged;
    } cases[] = {
        {"damaged", false, "HBX The saved device list is damaged and was not loaded: "},
        {"a folder in its place", true, "HBX Cannot read the saved device list: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, including its set-aside copy, and the next line
        // empties the list in memory, so both cases start with no band.
        fs::remove_all(playerData());
        manager().SetConnectKelvaraDevicesList(ConnectedKelvaraDevices{});
        if (c.folder) {
            fs::create_directories(deviceFile() / "inside");
        } else {
            WriteBytes(deviceFile(), {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 's', 't'});
        }
        // Starts the counts for this case: the checks below on one problem line, no saves and then
        // two saves all count from here.
        log().sink().Clear();
        manager().ReloadConnectedKelvaraList();
        manager().ReloadConnectedKelvaraList();
        const auto lines = log().sink().Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }),
                  1)
            << "logged once for the same problem";
        EXPECT_TRUE(manager().GetConnectedKelvaraDevicesList().savedDevices.empty());

        // Saves that store no band leave the file alone.
        manager().ForgetRecentlyConnectedDevice();
        // Passing the whole list does not by itself force a write; what counts is that it holds no
        // band while the file is unreadable.
        manager().UpdateConnectedKelvaraDevicesList(manager().GetConnectedKelvaraDevicesList());
        EXPECT_EQ(fs::is_directory(deviceFile()), c.folder);
        if (!c.folder) {
            // The text "not a list" is 10 bytes, so an unchanged size shows that neither call
            // rewrote it.
            EXPECT_EQ(ReadBytes(deviceFile()).size(), 10U);
        }
        EXPECT_EQ(log().Count("SAVE KELVARA CONNECTIONS!"), 0);

        // A stored band moves it aside and writes the new list.
        manager().UpdateConnectedKelvaraDevicesList(Record("AA:01"));
        const fs::path aside{playerData() / "devices.kvtool.bad"};
        // The kind of the entry shows that the original was moved: a folder stays a folder, and
        // the damaged file keeps its 10 bytes.
        EXPECT_EQ(fs::is_directory(aside), c.folder);
        if (!c.folder) {
            EXPECT_EQ(ReadBytes(aside).size(), 10U);
        }
        ASSERT_EQ(StoredList().savedDevices.size(), 1U);
        EXPECT_EQ(manager().GetConnectedKelvaraDevicesList().savedDevices.size(), 1U);
        manager().ForgetRecentlyConnectedDevice();
        // One save comes from storing AA:01 and one from forgetting it. The same forget call wrote
        // nothing earlier, when the file was unreadable and no band was held.
        EXPECT_EQ(log().Count("SAVE KELVARA CONNECTIONS!"), 2) << "a readable list is saved as always";
    }
}

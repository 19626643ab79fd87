#pragma once

// The save files of the application, all under the data folder (`Path`): the saved device list
// "PlayerData/devices.kvtool", written and read on the main thread, and the player data, kept in the
// password-protected archive "PlayerData/gameDB.zip" and written by a background save thread. Static, like
// the rest of the application reaches it; the save thread runs from Start until Stop (the end of the
// application, when the persistent SavedKVConnectionsManager goes).
//
// The device list is rewritten whole on every save: the new file is written beside the old one and then
// replaces it. The player data is serialised in memory and only ever stored inside the archive; an archive
// is read into memory, taking the single entry "gameDB.kvtool" and nothing else. A damaged file or archive
// is reported in the log with the reason and leaves the records in memory as they were.

#include <string>
#include <string_view>

#include "connection/PlayerData.h"
#include "runtime/Result.h"

class SaveLoadManager {
public:
    static constexpr std::string_view Version = "0.1";
    static constexpr std::string_view kFolder = "PlayerData";
    static constexpr std::string_view kDeviceListFile = "devices.kvtool";
    static constexpr std::string_view kArchiveFile = "gameDB.zip";
    static constexpr std::string_view kPlayerDataEntry = "gameDB.kvtool";
    // The name of the save thread, as the system's thread lists show it; it runs below normal priority.
    static constexpr std::string_view kSaveThreadName = "SaveThread";

    // Sets `Path` from the engine's data folder, reads the archive password setting, starts the save thread
    // and stamps the version into the current player data.
    static void Start();
    // The same with an explicit data folder (the command-line tool has no engine).
    static void Start(const std::string& dataFolder);
    // Ends the save thread after the save it may be running.
    static void Stop();

    // The data folder followed by "/"; empty until Start.
    static std::string GetPath();

    // Writes the device list of SavedKVConnectionsManager::instance(); with `reload`, reads it back into it.
    // A list file that could not be read is never overwritten by a save that stores no new headband: it may
    // hold the user's bands, and the list in memory does not. Storing a headband (`storesHeadband`) moves it
    // aside as "devices.kvtool.bad" first, then writes the new list.
    static void SaveKelvaraConnections(bool reload, bool storesHeadband = false);
    // Reads the device list file into SavedKVConnectionsManager::instance(). A damaged or unreadable file is
    // logged (once for the same reason) and leaves the list in memory as it was.
    static void LoadKelvaraConnections();
    // The name beside the list file that a damaged list is kept under.
    static constexpr std::string_view kDamagedDeviceListFile = "devices.kvtool.bad";

    static PlayerData& GetPlayerData();
    static runtime::Result<void> UpdateLanguage(Language language);
    // Asks the save thread to write the player data and waits until it has; the result says how it went.
    static runtime::Result<void> Save();
    // Reads the player data from "PlayerData/gameDB.zip". A missing folder or archive is not an error.
    static runtime::Result<void> Load();
    // The same from the folder `Path` + email. An email that is not a plain address (or that holds a path
    // separator or "..") is refused.
    static runtime::Result<void> Load(const std::string& email);
    // Whether "PlayerData/gameDB.zip" exists.
    static bool CheckSavedData();
    static void ClearPlayerData();
    // Deletes the whole "PlayerData" folder, read-only files included.
    static void DeleteSaveFile();

    // An email that may name a folder under the data folder.
    static bool IsValidEmailFolder(std::string_view email);

private:
    static runtime::Result<void> LoadFrom(const std::string& folder);
};

/*
 * Keeps two things under the data folder: the device list, written and read on the calling thread,
 * and the player data, which one save thread writes into a password-protected archive. Start comes
 * first, since it sets the path and starts that thread. Save hands the thread a job and blocks
 * until the result is back; loading runs on the caller. The shared state is one static State,
 * whose mutex guards the request and completion flags while a second mutex keeps archive reads and
 * writes apart.
 */
#include "connection/SaveLoadManager.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "connection/ConnectedKelvaraDevices.h"
#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "runtime/WholeFile.h"
#include "runtime/archive/ArchivePasswordSetting.h"
#include "runtime/archive/EncryptedZipArchive.h"
#include "runtime/nrbf/DeviceListCodec.h"
#include "runtime/nrbf/StringRootCodec.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

// A device list is a few hundred bytes per headband; anything near this size is not one.
constexpr std::size_t kMaxDeviceListBytes = 16u << 20;
// How much lower than the rest of the application the save thread runs (nice steps).
constexpr int kBelowNormalNiceStep = 5;

// One save of the player data, handed to the save thread: what to write and where. The thread works on its
// own copy, so it shares nothing with the main thread but the request and completion flags.
struct SaveJob {
    std::string folder;
    std::string password;
    std::string json;
};

// The state of the static manager. The save thread waits on `wake` for a request and signals `done`.
struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::string path;
    std::string password{runtime::archive::ArchivePasswordSetting::kDefaultPassword};
    PlayerData currentPlayerData{};
    // Set by Save and cleared by the save thread after the write, so it stays true while a job is
    // running.
    bool saveNow{false};
    // False from the request until lastSave holds the result; Save waits for it to turn true.
    bool savingDone{false};
    bool stop{false};
    // Filled by Save together with saveNow; the thread moves it out before it starts writing.
    std::optional<SaveJob> job;
    runtime::Result<void> lastSave{};
    std::thread thread;
    // Archive reads and writes never overlap, whichever thread runs them.
    std::mutex archiveMutex;
    // The device list file could not be read (main thread only), and the reason last logged for it.
    bool deviceListUnreadable{false};
    std::string deviceListProblem;

    // Destroying a std::thread that is still joinable terminates the program, so it is joined
    // here, before the members it uses are destroyed.
    ~State() { StopThread(); }

    void StopThread() {
        {
            // The flag changes under the mutex, so the wake-up cannot slip in between the thread's
            // check of it and its going to sleep. The lock is released before join, because the
            // thread needs it to leave its wait.
            std::lock_guard lock{mutex};
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join();
        }
        std::lock_guard lock{mutex};
        // Reset for a later Start: a flag left true would end the new thread as soon as it had no
        // save to do.
        stop = false;
    }
};

State& S() {
    static State state;
    return state;
}

// Plain text joining: Start stores the path with a "/" at its end. Before Start the path is empty
// and the result would be relative, so the public methods check for that before they touch the
// disk.
fs::path Folder(const std::string& path) { return fs::path{path + std::string{SaveLoadManager::kFolder}}; }

void RemoveLeftoverPlainFile(const fs::path& folder) {
    // An older build kept the player data in the clear between writing and zipping; never leave it behind.
    std::error_code ec;
    // A missing file is no error for remove, and other failures are ignored: the save or load goes
    // on either way.
    fs::remove(folder / SaveLoadManager::kPlayerDataEntry, ec);
}

// Writes the archive of one job. Runs on the save thread.
runtime::Result<void> SaveFunc(const SaveJob& job) {
    Log::Info("SaveFunc() called.");
    const fs::path folder{job.folder};
    std::error_code ec;
    // A folder that already exists is no error here.
    fs::create_directories(folder, ec);
    if (ec) {
        return runtime::Error{"cannot create the folder: " + ec.message()};
    }
    const std::vector<std::uint8_t> bytes = runtime::nrbf::StringRootCodec::Encode(job.json);
    // Taken after the encoding, so a load on another thread waits for the disk work alone.
    std::lock_guard lock{S().archiveMutex};
    RemoveLeftoverPlainFile(folder);
    auto written = runtime::archive::EncryptedZipArchive::WriteSingleEntry(
        (folder / SaveLoadManager::kArchiveFile).string(), SaveLoadManager::kPlayerDataEntry, bytes, job.password);
    if (!written) {
        return written;
    }
    Log::Info("Zipping");
    return runtime::Ok();
}

// The save thread runs below normal priority: a save is never urgent, the frames are.
void LowerThisThreadsPriority() {
    // On Linux, PRIO_PROCESS with a thread id changes that one thread, not the whole process.
    const auto thread = static_cast<id_t>(::gettid());
    // getpriority can return -1 as a valid nice value, so a failure shows only in errno, which
    // must be cleared first. The new value is capped at 19, the lowest priority: 0 becomes 5, and
    // 16 becomes 19 rather than 21.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) {
        (void)::setpriority(PRIO_PROCESS, thread, std::min(current + kBelowNormalNiceStep, 19));
    }
}

void SaveThreadLoop() {
    ::pthread_setname_np(::pthread_self(), SaveLoadManager::kSaveThreadName.data());
    LowerThisThreadsPriority();
    State& s = S();
    std::unique_lock lock{s.mutex};
    for (;;) {
        // The condition is tested before sleeping, so a request made before the thread got here is
        // not missed, and a spurious wake-up goes back to waiting.
        s.wake.wait(lock, [&] { return s.saveNow || s.stop; });
        // Tested before stop, so a save requested before the stop is still written; the next pass
        // then ends the thread.
        if (s.saveNow) {
            const SaveJob job = std::move(*s.job);
            s.job.reset();
            s.savingDone = false;
            // The mutex is free during the disk work, so GetPath and the other users of the state
            // are not held up by a slow write.
            lock.unlock();
            runtime::Result<void> result = SaveFunc(job);
            if (!result) {
                Log::Error("HBX Cannot write the player data archive: " + result.error());
            }
            lock.lock();
            s.lastSave = std::move(result);
            s.saveNow = false;
            s.savingDone = true;  // also after a failure, so that the waiting Save() returns
            s.done.notify_all();
            continue;
        }
        if (s.stop) {
            return;
        }
    }
}

}  // namespace

void SaveLoadManager::Start() { Start(engine::Application::persistentDataPath()); }

// May be called again for another folder: path and password are replaced while a running thread is
// kept. The password is loaded before the mutex is taken, which keeps that work out of the locked
// section.
void SaveLoadManager::Start(const std::string& dataFolder) {
    State& s = S();
    std::string problem;
    std::string password = runtime::archive::ArchivePasswordSetting::Load(dataFolder, &problem);
    if (!problem.empty()) {
        Log::Warning("HBX " + problem);
    }
    {
        std::lock_guard lock{s.mutex};
        // Folder and Load(email) append plain text to the path, so it must end with "/".
        s.path = dataFolder + "/";
        s.password = std::move(password);
        s.saveNow = false;
        s.currentPlayerData.version = std::string{Version};
    }
    // A new data folder: nothing of it has been read yet.
    s.deviceListUnreadable = false;
    s.deviceListProblem.clear();
    if (!s.thread.joinable()) {
        s.thread = std::thread{SaveThreadLoop};
    }
}

// Waits until the thread has ended. From then on Save returns an error until Start creates a new
// thread.
void SaveLoadManager::Stop() { S().StopThread(); }

// Returns a copy made under the mutex. An empty text means that Start has not run, which the
// callers use as their test.
std::string SaveLoadManager::GetPath() {
    std::lock_guard lock{S().mutex};
    return S().path;
}

// storesHeadband tells that the list holds a newly stored headband; without one, a file that could
// not be read is left alone. reload reads the list back after a successful write.
void SaveLoadManager::SaveKelvaraConnections(bool reload, bool storesHeadband) {
    SavedKVConnectionsManager* manager = SavedKVConnectionsManager::instance();
    const std::string path = GetPath();
    if (manager == nullptr || path.empty()) {
        Log::Error(manager == nullptr ? "HBX Cannot save the device list: there is no SavedKVConnectionsManager"
                                      : "HBX Cannot save the device list before the save files are set up");
        return;
    }
    State& s = S();
    // LoadKelvaraConnections sets this flag when the file exists but gave no list. The list in
    // memory then lacks what the file may still hold, and writing it would destroy that.
    if (s.deviceListUnreadable) {
        if (!storesHeadband) {
            Log::Warning("HBX The saved device list could not be read; it is kept until a new headband is stored");
            return;
        }
        const fs::path file = Folder(path) / kDeviceListFile;
        const fs::path aside = Folder(path) / kDamagedDeviceListFile;
        std::error_code ec;
        // Clears an earlier copy, so that the rename finds its target free. Its error is not
        // examined: rename sets ec anew, and that result decides.
        fs::remove_all(aside, ec);
        fs::rename(file, aside, ec);
        if (ec) {
            Log::Error("HBX Cannot keep the unreadable device list aside, so it is not replaced: " + ec.message());
            return;
        }
        Log::Warning("HBX The unreadable device list was kept as " + aside.string());
        // Cleared once the file has been moved, so a failed rename leaves the protection on for
        // the next save.
        s.deviceListUnreadable = false;
        s.deviceListProblem.clear();
    }
    const ConnectedKelvaraDevices& list = manager->GetConnectedKelvaraDevicesList();
    const std::vector<std::uint8_t> bytes = runtime::nrbf::DeviceListCodec::Encode(list.ToDocument());
    Log::Info("CONNECTED KELVARA DEVICES LIST: " + std::to_string(list.savedDevices.size()));
    auto written = engine::AtomicFile::Write(Folder(path) / kDeviceListFile, std::as_bytes(std::span{bytes}));
    if (!written) {
        // The list in memory is the newer one; reading the old file back would lose it.
        Log::Error("HBX Cannot write the saved device list: " + written.error());
        return;
    }
    Log::Info("SAVE KELVARA CONNECTIONS!");
    if (reload) {
        LoadKelvaraConnections();
    }
}

// A good file replaces the manager's list. A file that cannot be read or decoded leaves the list
// in memory as it is and sets deviceListUnreadable, which makes SaveKelvaraConnections hold back.
// No folder or no file simply means that nothing is stored.
void SaveLoadManager::LoadKelvaraConnections() {
    const std::string path = GetPath();
    if (path.empty()) {
        Log::Error("HBX Cannot load the device list before the save files are set up");
        return;
    }
    std::error_code ec;
    if (!fs::is_directory(Folder(path), ec)) {
        return;
    }
    const fs::path file = Folder(path) / kDeviceListFile;
    // Tells a missing file from one that exists but cannot be read; the latter must not be
    // overwritten by the next save.
    runtime::WholeFile::Failure failure{runtime::WholeFile::Failure::None};
    const auto bytes = runtime::WholeFile::ReadBytes(file, kMaxDeviceListBytes, &failure);
    if (!bytes && failure == runtime::WholeFile::Failure::Missing) {
        // Nothing left to keep.
        S().deviceListUnreadable = false;
        S().deviceListProblem.clear();
        Log::Info("No connected Kelvara devices list found");
        return;
    }
    Log::Info("Connected Kelvara devices list found!");
    // The menu reads the list at every rebuild of its cards: the same problem is logged once.
    const auto unreadable = [](std::string problem) {
        State& s = S();
        s.deviceListUnreadable = true;
        if (problem != s.deviceListProblem) {
            Log::Error(problem);
            s.deviceListProblem = std::move(problem);
        }
    };
    if (!bytes) {
        unreadable("HBX Cannot read the saved device list: " + bytes.error());
        return;
    }
    auto document = runtime::nrbf::DeviceListCodec::Decode(*bytes);
    if (!document) {
        unreadable("HBX The saved device list is damaged and was not loaded: " + document.error());
        return;
    }
    S().deviceListUnreadable = false;
    S().deviceListProblem.clear();
    ConnectedKelvaraDevices list = ConnectedKelvaraDevices::FromDocument(*document);
    Log::Info("LOADED LIST: " + std::to_string(list.savedDevices.size()));
    if (SavedKVConnectionsManager* manager = SavedKVConnectionsManager::instance()) {
        manager->SetConnectKelvaraDevicesList(list);
    }
}

// Gives the live record, not a copy. Changes reach the disk at the next Save; a successful load or
// ClearPlayerData assigns into the same object, so a held reference then shows the new values.
PlayerData& SaveLoadManager::GetPlayerData() { return S().currentPlayerData; }

// The new language stays in memory even when the save fails.
runtime::Result<void> SaveLoadManager::UpdateLanguage(Language language) {
    S().currentPlayerData.gameSettings.currentLanguage = language;
    return Save();
}

runtime::Result<void> SaveLoadManager::Save() {
    State& s = S();
    std::unique_lock lock{s.mutex};
    // Without a running thread nothing would set savingDone, and the wait below would not end.
    if (s.path.empty() || !s.thread.joinable()) {
        lock.unlock();
        Log::Error("HBX Cannot save the player data before the save files are set up");
        return runtime::Error{"the save files are not set up"};
    }
    // The JSON text is made here on the caller, so the save thread does not read
    // currentPlayerData.
    s.job = SaveJob{(Folder(s.path)).string(), s.password, s.currentPlayerData.ToJson()};
    s.saveNow = true;
    // Must be reset before the wait: left true by an earlier save, it would let this call return
    // at once with the old result.
    s.savingDone = false;
    // Logged before the thread can take the request, so that the save's lines always come in this order.
    Log::Info("Saving current player data to the saved files");
    Log::Info("Waiting for saving thread");
    s.wake.notify_all();
    // Waiting releases the mutex, which lets the save thread take the job.
    s.done.wait(lock, [&] { return s.savingDone; });
    // Copied while the lock is held, before another save can replace it.
    runtime::Result<void> result = s.lastSave;
    lock.unlock();
    Log::Info("Profile Synced");
    return result;
}

runtime::Result<void> SaveLoadManager::Load() { return LoadFrom(Folder(GetPath()).string()); }

runtime::Result<void> SaveLoadManager::Load(const std::string& email) {
    // The email becomes a folder name, so it is checked before it is joined to the path; a text
    // with "/" or ".." is refused.
    if (!IsValidEmailFolder(email)) {
        Log::Error("HBX Refused to load player data: the email is not a plain email address");
        return runtime::Error{"the email is not a plain email address"};
    }
    return LoadFrom(GetPath() + email);
}

// No folder or no archive counts as success with the data unchanged, as on a first run. The record
// is assigned after the last step, so a failure on the way leaves the current data as it was.
runtime::Result<void> SaveLoadManager::LoadFrom(const std::string& folderText) {
    if (GetPath().empty()) {
        Log::Error("HBX Cannot load the player data before the save files are set up");
        return runtime::Error{"the save files are not set up"};
    }
    const fs::path folder{folderText};
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return runtime::Ok();
    }
    const fs::path archive = folder / kArchiveFile;
    if (!fs::exists(archive, ec)) {
        Log::Info("No Save File Found");
        return runtime::Ok();
    }
    std::string password;
    {
        // The password is copied and this mutex released before archiveMutex is taken. The two are
        // not held together, so they cannot block each other.
        std::lock_guard lock{S().mutex};
        password = S().password;
    }
    runtime::archive::ArchiveFailure failure{runtime::archive::ArchiveFailure::None};
    std::unique_lock archiveLock{S().archiveMutex};
    RemoveLeftoverPlainFile(folder);
    auto entry =
        runtime::archive::EncryptedZipArchive::ReadEntry(archive.string(), kPlayerDataEntry, password, &failure);
    archiveLock.unlock();
    if (entry) {
        for (const std::string& refused : entry->refused) {
            Log::Warning("HBX Refused archive entry " + refused);
        }
        for (const std::string& ignored : entry->ignored) {
            Log::Info("HBX Skipped archive entry " + ignored);
        }
    }
    if (!entry) {
        if (failure == runtime::archive::ArchiveFailure::WrongPassword) {
            Log::Error("HBX Cannot open the player data archive: wrong password");
            return runtime::Error{"wrong password"};
        }
        Log::Error("HBX Cannot read the player data archive: " + entry.error());
        return runtime::Error{entry.error()};
    }
    // Undoes the layers of a save from the outside in: archive entry, encoded string, JSON text,
    // record.
    auto json = runtime::nrbf::StringRootCodec::Decode(entry->content);
    if (!json) {
        Log::Error("HBX The player data is damaged: " + json.error());
        return runtime::Error{json.error()};
    }
    auto data = PlayerData::FromJson(*json);
    if (!data) {
        Log::Error("HBX The player data is damaged: " + data.error());
        return runtime::Error{data.error()};
    }
    // Replaces the whole record, including the version that Start set.
    S().currentPlayerData = std::move(*data);
    Log::Info(*json);
    return runtime::Ok();
}

// Tells that an archive exists, not that it can be opened; a failed check counts as no archive.
bool SaveLoadManager::CheckSavedData() {
    const std::string path = GetPath();
    std::error_code ec;
    return !path.empty() && fs::exists(Folder(path) / kArchiveFile, ec);
}

// Resets the record in memory; the archive on disk stays until the next Save or DeleteSaveFile.
void SaveLoadManager::ClearPlayerData() {
    Log::Info("Clearing current player data to prevent duplicate info");
    S().currentPlayerData = PlayerData{};
}

// Removes the whole folder, so the saved device list goes together with the player data. What is
// in memory stays.
void SaveLoadManager::DeleteSaveFile() {
    const std::string path = GetPath();
    if (path.empty()) {
        Log::Error("HBX Cannot delete the save files before the save files are set up");
        return;
    }
    std::error_code ec;
    const fs::path folder = Folder(path);
    if (!fs::is_directory(folder, ec)) {
        return;
    }
    // Read-only files and folders go too: make everything writable first (links are removed, not followed).
    for (auto it = fs::recursive_directory_iterator{folder, ec}; !ec && it != fs::recursive_directory_iterator{};
         it.increment(ec)) {
        if (!it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    // The iteration does not visit the folder itself, and its entries cannot be removed while it
    // is read-only.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    // Sets ec anew, so problems met while changing permissions do not count if the removal
    // succeeds.
    fs::remove_all(folder, ec);
    if (ec) {
        Log::Error("HBX Cannot delete the save files: " + ec.message());
        return;
    }
    Log::Info("Save file has been deleted!");
}

bool SaveLoadManager::IsValidEmailFolder(std::string_view email) {
    // local@domain: the local part of letters, digits and the plain punctuation of addresses (no "/", "\\"),
    // the domain of dot-separated labels of letters, digits and hyphens; no "..", no other characters.
    if (email.empty() || email.size() > 254 || email.find("..") != std::string_view::npos) {
        return false;
    }
    const std::size_t at = email.find('@');
    // The position of "@" is also the length of the local part, here 1 to 64, which makes front()
    // and back() below valid. The second find refuses another "@".
    if (at == std::string_view::npos || at == 0 || at > 64 || email.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const std::string_view local = email.substr(0, at);
    const std::string_view domain = email.substr(at + 1);
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (local.front() == '.' || local.back() == '.') {
        return false;
    }
    for (const char c : local) {
        if (!alnum(c) && std::string_view{".!#$%&'*+-=?^_`{|}~"}.find(c) == std::string_view::npos) {
            return false;
        }
    }
    // At least one dot is required, so "a@localhost" is refused.
    if (domain.empty() || domain.find('.') == std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The "<=" catches a dot at the end: for "b." the first label ends at 1, start becomes 2, the
    // size, and the empty label found there is refused. For "b.c" start ends at 4, past the size
    // of 3.
    while (start <= domain.size()) {
        // For the last label find returns npos, which min turns into the end of the domain.
        const std::size_t end = std::min(domain.find('.', start), domain.size());
        const std::string_view label = domain.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (const char c : label) {
            if (!alnum(c) && c != '-') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

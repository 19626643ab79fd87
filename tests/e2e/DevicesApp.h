#pragma once

// The whole app as a separate process, driven through the driver on the virtual clock up to and around the
// devices screen: the start screen's button, the cards by address, the information panels, the pop-up dialog,
// the permission dialogs, the stored device list (printed by kelvara-files) and the layout check. A test keeps
// the data folder, so a second app can start on the first one's files.

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/KelvaraProcess.h"

namespace e2e {

// The virtual headband's bands of the default scenario, and of the shipped fault scenarios.
constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};
constexpr const char* kFirstGenerationShortId{"01010A1F"};
constexpr const char* kSecondGeneration{"C4:64:E3:5A:10:02_TALVIK"};
constexpr const char* kFailingBand{"C4:64:E3:5A:30:04_TALVIK"};
constexpr const char* kLostBand{"C4:64:E3:4B:40:05_TALVIK"};

// Paths below the main scene's root.
constexpr const char* kDevicesPage{"Canvas/devicesPage"};
constexpr const char* kEmptyHelp{"Canvas/devicesPage/EmptyHelp"};
constexpr const char* kSavedList{"Canvas/devicesPage/SavedSection/SavedList/Viewport/savedDeviceListParent"};
constexpr const char* kAddButton{"Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1"};
constexpr const char* kAddDevice{"Canvas/KelvaraAddDevice"};
constexpr const char* kAddPage{"Canvas/KelvaraAddDevice/addNewDevicePage"};
constexpr const char* kBackButton{"Canvas/KelvaraAddDevice/addNewDevicePage/TitleBar/backBtn"};
constexpr const char* kSearchStatus{"Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/searchStatus"};
constexpr const char* kScannedList{
    "Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/scannedDeviceListParent"};
constexpr const char* kFeedback{
    "Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/connectedFeedbackTexts"};
constexpr const char* kQrButton{"Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/scanQRButton"};
constexpr const char* kPage2{"Canvas/KelvaraAddDevice/addNewDevicePage/page2"};
constexpr const char* kSignals{"Canvas/KelvaraAddDevice/addNewDevicePage/page2/Head"};
constexpr const char* kDoneButton{"Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_doneButton"};
constexpr const char* kMenu{"Canvas/KelvaraMenu"};
constexpr const char* kPopUp{"PersistentSystemsParent/DialogCanvas/PopUp/Panel"};
constexpr const char* kPopUpMessage{"PersistentSystemsParent/DialogCanvas/PopUp/Panel/Dialog/Message"};
constexpr const char* kPopUpOk{"PersistentSystemsParent/DialogCanvas/PopUp/Panel/Dialog/OneButtonOptions/OkButton"};
constexpr const char* kPopUpYes{"PersistentSystemsParent/DialogCanvas/PopUp/Panel/Dialog/TwoButtonOptions/YesButton"};
constexpr const char* kPopUpTitle{"PersistentSystemsParent/DialogCanvas/PopUp/Panel/Dialog/Title"};
constexpr const char* kPopUpNo{"PersistentSystemsParent/DialogCanvas/PopUp/Panel/Dialog/TwoButtonOptions/NoButton"};

class DevicesApp {
public:
    struct Options {
        // "tablet" or "phone".
        std::string device{"tablet"};
        // --permissions: "grant", "ask" or "deny".
        std::string permissions{"grant"};
        // --api-level, when set.
        std::optional<int> apiLevel;
        std::string locale{"en_US"};

        static Options On(std::string device, std::string locale = "en_US") {
            Options options;
            options.device = std::move(device);
            options.locale = std::move(locale);
            return options;
        }
    };

    DevicesApp(const std::filesystem::path& dataDir, const Options& options);
    DevicesApp(const std::filesystem::path& dataDir) : DevicesApp(dataDir, Options{}) {}
    ~DevicesApp();
    DevicesApp(const DevicesApp&) = delete;
    DevicesApp& operator=(const DevicesApp&) = delete;

    bool started() const { return app_.started(); }
    bool phone() const { return options_.device == "phone"; }
    nlohmann::json Call(const nlohmann::json& command) { return app_.Call(command); }
    nlohmann::json State(const std::string& path);
    bool Active(const std::string& path) { return State(path).value("active", false); }
    std::string Text(const std::string& path) { return State(path).value("text", std::string{}); }
    void Advance(double seconds);
    void Tap(const std::string& path);
    // Runs frames a quarter of a second at a time until `done` holds; false after `seconds`.
    bool AdvanceUntil(const std::function<bool()>& done, double seconds);

    // The start screen's button, then the main scene of the device.
    void OpenDevicesPage();
    // The open permission dialog's permission, after up to `frames` frames; nothing when none opens.
    std::optional<std::string> NextPermissionDialog(int frames = 20);

    // The path of the card of `address` in the saved or the scanned list (empty when there is none).
    std::string SavedCard(const std::string& address) { return CardIn(kSavedList, address); }
    std::string ScannedCard(const std::string& address) { return CardIn(kScannedList, address); }
    // Every card path the driver finds by component.
    std::vector<std::string> Cards();
    nlohmann::json Headband() { return Call(nlohmann::json{{"cmd", "headband"}}); }
    int ConnectionState() { return Headband().value("connectionState", -1); }

    // The text of the pop-up dialog while it shows, else nothing.
    std::optional<std::string> PopUpText();
    // The localized text of a key, read from the assets as the app does (English only).
    static std::string English(const std::string& key);

    // Adds the band from the add page: the add button, the search, a tap on its card, the pairing, page 2.
    void PairFromAddPage(const std::string& address);
    // The same, then "Done": back on the devices page with the band connected and saved.
    void AddBand(const std::string& address);
    // Every issue the layout check finds, as text (empty when everything fits).
    std::string LayoutIssues();
    void Screenshot(const std::string& file);

    // The stored device list as kelvara-files prints it (null when there is none).
    nlohmann::json StoredDevices() const;
    std::filesystem::path DeviceListFile() const { return dataDir_ / "PlayerData" / "devices.kvtool"; }
    std::string Stderr() const;
    std::optional<int> Quit();

private:
    std::string CardIn(const std::string& list, const std::string& address);
    static std::vector<std::string> Command(const std::filesystem::path& dataDir, const Options& options);

    Options options_;
    std::filesystem::path dataDir_;
    std::filesystem::path stderrFile_;
    KelvaraProcess app_;
};

}  // namespace e2e

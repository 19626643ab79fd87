#pragma once

// The controller of the devices screen. It lists the headbands paired before (saved cards) and those the current
// scan finds (scanned cards, on the add-device page), connects a headband when its card is tapped, reconnects on
// its own to the headband connected most recently, and follows the manager's four connection events. Every radio
// action is a call on HBX_Manager, every record lives in SavedKVConnectionsManager, every card is a DeviceButton
// and every page, panel and blocker of the add-device flow belongs to KelvaraAddDevice. The one menu of its scene
// is `instance`. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/ConnectedKelvaraDevices.h"
#include "connection/DeviceButton.h"
#include "connection/DevicesPage.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/CanvasGroup.h"
#include "manager/HBX_Manager.h"
#include "manager/StringPair.h"

class KelvaraMenu final : public engine::Behaviour {
public:
    // Makes one card under the given parent and returns its DeviceButton (the scene's card templates).
    using CardTemplate = std::function<DeviceButton*(engine::GameObject& parent)>;

    static constexpr float kAutoConnectTimeoutSeconds{10.0F};
    static constexpr double kRefreshSeconds{1.0};
    static constexpr const char* kDeviceCheckKey{"Popup_DeviceCheck"};
    static constexpr const char* kConnectToKelvaraKey{"Popup_ConnectToKelvara"};
    static constexpr const char* kDisconnectedKey{"Popup_KelvaraDisconnected"};
    static constexpr const char* kCompatibilityKey{"BluetoothCompatibilityDesc"};

    static KelvaraMenu* instance();

    // Scene data.
    bool bypassBluetoothCheck{false};
    engine::WeakRef<DevicesPage> devicesPage;
    // Parent of the saved cards, arranged by a vertical layout.
    engine::WeakRef<engine::GameObject> savedDeviceListParent;
    CardTemplate savedCardTemplate;
    CardTemplate scannedCardTemplate;
    engine::WeakRef<engine::GameObject> addNewKelvaraBtn1;
    engine::WeakRef<engine::GameObject> addNewKelvaraBtn2;
    engine::WeakRef<engine::CanvasGroup> canvasGroup;
    // The on-screen debug log, when the screen has one.
    std::function<void(std::string_view)> debugLog;

    // Run-time state.
    bool autoConnectKV{true};
    ConnectedKelvaraDevices loadedKelvaraDevices;
    std::vector<engine::WeakRef<DeviceButton>> rememberedDevices;
    float connectionTimer{15.0F};
    bool btOffTriggered{false};
    engine::WeakRef<DeviceButton> currentButton;

    float MAX_CONNECT_WAITTIME() const { return connectionTimer; }
    bool IsCurrentlyConnecting() const { return isCurrentlyConnecting_; }
    bool IsConnected() const { return isConnected_; }

    void AddNewDevice();
    void GoToAddDevicePanel();
    void ShowPopup(const std::string& popupMessage);
    void RefreshDeviceList();
    void RestartRefreshingOfDeviceList();
    void RefreshLayout();
    void ReloadSavedConnections();
    void OnClickConnectKV(const StringPair& pair, DeviceButton* btn);
    std::string HasShortID(const std::string& address, const std::string& shortID) const;
    void ForgetSavedDevice(DeviceButton* btn);
    void Reset();
    void FinishConnectionSetup();
    void DisableDCPopup();
    void TogglePopupPanels(bool status);
    void GoToGraph(engine::GameObject* transitionTo);
    engine::CanvasGroup* GetCanvasGroup() const { return canvasGroup.get(); }
    // Waits for the manager to finish initialising, then initialises the main page. Run by the devices page, so
    // that it ends when the page is disabled first.
    engine::Task InitializeMenu();
    void InitializeMainPageContent();
    // A connection under way that has neither succeeded nor failed after MAX_CONNECT_WAITTIME is given up:
    // a plugin that never answers must not leave the screen blocked.
    void GiveUpConnecting();
    // The button of an information panel: hides the panel and the background blocker and gives the page its back
    // button again; on the add-device page the search starts afresh.
    void DismissInfoPanel(engine::GameObject* panel);

    // Addresses match after normalising (lower-cased and trimmed) or exactly (ordinal).
    static bool AddressesMatch(std::string_view a, std::string_view b);

    // Scanned cards under the add-device page's list, for the driver and tests.
    std::vector<DeviceButton*> ScannedCards() const;
    std::vector<DeviceButton*> SavedCards() const;
    // Whether the saved list holds a card, without making a list (the page asks every frame).
    bool HasSavedCards() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task LayoutRefresh();
    engine::Task ScannedListRefresh();
    engine::Task SavedListRefresh();
    engine::Task ConnectionSuccessfulTask();
    engine::Task DisconnectionPopupTask();
    engine::Task ConnectWatchdog();
    void OnSavedCardTapped(engine::WeakRef<DeviceButton> card);
    void ConnectionSuccessful();
    void ConnectionBroken();
    void ConnectionFailed();
    void BluetoothTurnedOff();
    void HandleBluetoothOff();
    void LostWhileConnecting();
    void WriteConnectedDeviceTexts(const std::string& shortIdOrAddress);
    void DebugLog(std::string_view line);
    void StartConnecting(DeviceButton& card);
    static std::string ProductLabel(const std::string& suffix);

    engine::TaskSlot layoutRefresh_;
    engine::TaskSlot savedListRefresh_;
    engine::TaskSlot scannedListRefresh_;
    engine::TaskSlot connectionSuccessful_;
    engine::TaskSlot disconnectionPopup_;
    engine::TaskSlot watchdog_;
    engine::WeakRef<HBX_Manager> manager_;
    bool isCurrentlyConnecting_{false};
    bool isConnected_{false};
    bool subscribed_{false};
};

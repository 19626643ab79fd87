/*
 * Runs the list of saved and scanned headbands and carries a connection attempt from a tap on a
 * card to its end. Saved records are read into loadedKelvaraDevices and turned into cards; two
 * background tasks then compare the saved cards with the scan results and build cards for newly
 * found bands. A tap sets isCurrentlyConnecting_ and currentButton, asks HBX_Manager to connect
 * and starts a watchdog. The manager's callbacks, or the watchdog, finish the attempt, reset those
 * flags and rebuild the saved cards. Reloading discards the saved cards, so code that waits
 * between frames holds them through weak references.
 */
#include "connection/KelvaraMenu.h"

#include <exception>
#include <memory>

#include "connection/DevicesAutomation.h"
#include "connection/DevicesPage.h"
#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraSearchStatus.h"
#include "connection/PanelSwitch.h"
#include "connection/Permissions.h"
#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/gui/LayoutRebuilder.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/ScrollRect.h"
#include "localization/TextHandler.h"
#include "manager/HBX_BLE.h"
#include "manager/HBX_Manager.h"
#include "runtime/Strings.h"
#include "ui/PopUpPanel.h"

namespace {

using Instance = engine::Singleton<KelvaraMenu>;
using Status = DeviceButton::ConnectionStatus;

// Falls back to the key itself when there is no text handler, so a label or popup shows something
// readable instead of staying empty.
std::string Localized(const char* key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(key);
    }
    return key;
}

// A missing manager reads as 0, which can't be mistaken for 4, the value this code treats as an
// established connection.
int ConnectionState() {
    HBX_Manager* manager{HBX_Manager::instance()};
    return manager != nullptr ? manager->GetConnectionState() : 0;
}

// An empty result means that no band is connected or that there is no manager; callers test for it
// before they compare addresses.
std::string ConnectedAddress() {
    const HBX_Manager* manager{HBX_Manager::instance()};
    return manager != nullptr ? manager->GetConnectedKVAddress() : std::string{};
}

// Hands back a shared pointer of its own, so the record stays alive for the caller even if the
// list is reloaded in the meantime.
std::shared_ptr<KelvaraProperty> RecentlyConnected() {
    SavedKVConnectionsManager* saved{SavedKVConnectionsManager::instance()};
    return saved != nullptr ? saved->GetConnectedKelvaraDevicesList().recentlyConnectedDevice : nullptr;
}

void ShowBlocker(bool shown) {
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->ShowBlocker(shown);
    }
}

// The cards among the children of a list, leaving out those that are on their way out.
std::vector<DeviceButton*> CardsUnder(const engine::GameObject* list) {
    // The result holds plain pointers, good only while the cards live. Code that suspends between
    // two cards must turn them into weak references first, as SavedListRefresh does.
    std::vector<DeviceButton*> cards;
    if (list == nullptr) {
        return cards;
    }
    for (engine::GameObject* child : list->children()) {
        if (child->IsPendingDestroy()) {
            continue;
        }
        if (auto* card = child->GetComponent<DeviceButton>()) {
            cards.push_back(card);
        }
    }
    return cards;
}

}  // namespace

KelvaraMenu* KelvaraMenu::instance() { return Instance::instance(); }

// Ignores surrounding blanks and letter case, so " AA:01 " matches "aa:01". Two blank addresses
// match as well, so a caller must rule out an empty connected address when that would mislead it.
bool KelvaraMenu::AddressesMatch(std::string_view a, std::string_view b) {
    return runtime::ToLowerInvariant(runtime::TrimView(a)) == runtime::ToLowerInvariant(runtime::TrimView(b));
}

// The suffix is a short ID or, where none is known, the address. The blank between the parts is
// added even when the suffix is empty.
std::string KelvaraMenu::ProductLabel(const std::string& suffix) {
    return Localized(DeviceButton::kProductKey) + " " + suffix;
}

void KelvaraMenu::Awake() {
    Instance::Set(this);
    DevicesAutomation::Install();
}

void KelvaraMenu::Start() {
    // The manager is kept in a member so that OnDestroy removes the handlers from the object they
    // were added to, not from whatever instance() returns by then.
    manager_ = HBX_Manager::instance();
    if (HBX_Manager* manager = manager_.get()) {
        manager->connectionSuccessfulCallback += engine::Bind(this, &KelvaraMenu::ConnectionSuccessful);
        manager->connectionBrokenCallback += engine::Bind(this, &KelvaraMenu::ConnectionBroken);
        manager->connectionFailedCallback += engine::Bind(this, &KelvaraMenu::ConnectionFailed);
        manager->bluetoothTurnedOffCallback += engine::Bind(this, &KelvaraMenu::BluetoothTurnedOff);
        // Stays false when no manager exists at this point; no handlers are attached then, and
        // OnDestroy has nothing to remove.
        subscribed_ = true;
    }
    if (DevicesPage* page = devicesPage.get()) {
        page->TogglePanel(true);
    }
}

void KelvaraMenu::OnDestroy() {
    // Removal works with freshly made bindings, so it depends on two bindings of the same object
    // and method comparing equal. Both lists of handlers, here and in Start, must be kept the
    // same, or the manager would keep a call into a destroyed menu.
    if (HBX_Manager* manager = manager_.get(); manager != nullptr && subscribed_) {
        manager->connectionSuccessfulCallback -= engine::Bind(this, &KelvaraMenu::ConnectionSuccessful);
        manager->connectionBrokenCallback -= engine::Bind(this, &KelvaraMenu::ConnectionBroken);
        manager->connectionFailedCallback -= engine::Bind(this, &KelvaraMenu::ConnectionFailed);
        manager->bluetoothTurnedOffCallback -= engine::Bind(this, &KelvaraMenu::BluetoothTurnedOff);
    }
    subscribed_ = false;
    Instance::Release(this);
}

void KelvaraMenu::Update() {
    // BluetoothTurnedOff sets the flag and the work is done here. The flag is cleared before the
    // handling, so an event raised while it runs is kept for the next frame instead of being lost.
    if (btOffTriggered) {
        btOffTriggered = false;
        HandleBluetoothOff();
    }
}

void KelvaraMenu::DebugLog(std::string_view line) {
    engine::Log::Info(line);
    // The hook is optional; the line reaches the engine log whether or not one is set.
    if (debugLog) {
        debugLog(line);
    }
}

// --- Pages ------------------------------------------------------------------------------------------------

engine::Task KelvaraMenu::InitializeMenu() {
    // Waits without a time limit for the manager to exist and finish its own start. The menu may
    // be destroyed during the wait, so it is reached through a weak reference afterwards.
    engine::WeakRef<KelvaraMenu> self{this};
    co_await engine::Until([] {
        const HBX_Manager* manager{HBX_Manager::instance()};
        return manager != nullptr && manager->IsInitCompleted();
    });
    if (KelvaraMenu* menu = self.get()) {
        menu->InitializeMainPageContent();
    }
}

void KelvaraMenu::InitializeMainPageContent() {
    KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    if (page != nullptr) {
        page->ToggleFeedbackText(false);
    }
    // Comes before RefreshDeviceList because ScannedListRefresh checks each scan result against
    // loadedKelvaraDevices, which this call fills.
    ReloadSavedConnections();
    TogglePopupPanels(false);
    RefreshDeviceList();
    ShowBlocker(false);
    RefreshLayout();
}

void KelvaraMenu::AddNewDevice() {
    // A missing Permissions object does not hold the user back; only a failed check ends the call
    // here.
    if (Permissions* permissions = Permissions::instance(); permissions != nullptr && !permissions->PermissionCheck()) {
        return;
    }
    HBX_Manager* manager{HBX_Manager::instance()};
    // With bypassBluetoothCheck set, the page can be opened even without a manager, for example
    // where there is no Bluetooth to switch on.
    if ((manager == nullptr || !manager->IsBluetoothEnabled()) && !bypassBluetoothCheck) {
        ShowPopup(kDeviceCheckKey);
        return;
    }
    HBX_BLE* ble{HBX_BLE::instance()};
    const std::string version{ble != nullptr ? ble->getBluetoothVersion() : std::string{}};
    // Looks for the character 5 anywhere in the version text: "5.0" goes straight on, "4.2" does
    // not. An empty text, as when HBX_BLE is missing, takes the path with the notice too.
    if (runtime::Contains(version, '5')) {
        GoToAddDevicePanel();
        return;
    }
    // The notice informs but does not forbid: its button leads on to the same panel. The popup may
    // outlast the menu, hence the weak reference.
    if (PopUpPanel* popUp = PopUpPanel::instance()) {
        engine::WeakRef<KelvaraMenu> self{this};
        popUp->ShowPopUp_OneButton(
            {}, kCompatibilityKey,
            [self] {
                if (KelvaraMenu* menu = self.get()) {
                    menu->GoToAddDevicePanel();
                }
            },
            true, false);
    }
}

void KelvaraMenu::GoToAddDevicePanel() {
    engine::Log::Info("Add new device");
    // Asking for the state scanning is in already would only log an error.
    if (HBX_Manager* manager = HBX_Manager::instance(); manager != nullptr && !manager->IsScanning()) {
        manager->SetScanning(true);
    }
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->GoToAddDevicePanel();
    }
    // Comes after the page has been opened, because ScannedListRefresh gives up when it finds the
    // page not showing.
    RestartRefreshingOfDeviceList();
}

void KelvaraMenu::ShowPopup(const std::string& popupMessage) {
    PopUpPanel* popUp{PopUpPanel::instance()};
    if (popUp == nullptr) {
        return;
    }
    engine::WeakRef<KelvaraMenu> self{this};
    popUp->ShowPopUp_OneButton(
        {}, popupMessage,
        [self] {
            KelvaraMenu* menu{self.get()};
            const KelvaraAddDevice* page{KelvaraAddDevice::instance()};
            // Tested when the button is pressed, not when the popup opens, so it goes by the
            // screen the user is on at that moment. The devices page comes up only if the scanned
            // list is showing.
            if (menu != nullptr && page != nullptr && PanelSwitch::IsShowing(page->scannedDeviceListParent.get())) {
                if (DevicesPage* devices = menu->devicesPage.get()) {
                    devices->TogglePanel(true);
                }
            }
            if (PopUpPanel* shown = PopUpPanel::instance()) {
                shown->HidePopUp();
            }
        },
        true, false);
}

void KelvaraMenu::RefreshDeviceList() {
    // Tasks are started only while the menu is active. The scanned refresh makes a single pass per
    // start, while the saved refresh loops until it is stopped.
    if (!isActiveAndEnabled()) {
        return;
    }
    scannedListRefresh_.Start(*this, ScannedListRefresh());
    savedListRefresh_.Start(*this, SavedListRefresh());
}

// ScannedListRefresh builds cards only while the search status reads Searching, so the search is
// started before the refresh.
void KelvaraMenu::RestartRefreshingOfDeviceList() {
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        if (KelvaraSearchStatus* status = page->searchStatus.get()) {
            status->StartSearching();
        }
        page->ToggleFeedbackText(false);
    }
    RefreshDeviceList();
}

void KelvaraMenu::RefreshLayout() {
    if (isActiveAndEnabled()) {
        layoutRefresh_.Start(*this, LayoutRefresh());
    }
}

// Switches the layout group off for a frame and on again, which makes it arrange the cards anew.
// The short delay lets cards that were just added or discarded settle first.
engine::Task KelvaraMenu::LayoutRefresh() {
    co_await engine::Seconds(0.05);
    engine::GameObject* list{savedDeviceListParent.get()};
    auto* layout = list != nullptr ? list->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
    if (layout == nullptr) {
        co_return;
    }
    layout->SetEnabled(false);
    co_await engine::NextFrame();
    // The list is fetched again because it may have been destroyed while the task waited for the
    // next frame.
    if (list = savedDeviceListParent.get(); list != nullptr) {
        if (auto* again = list->GetComponent<engine::VerticalLayoutGroup>()) {
            again->SetEnabled(true);
        }
    }
}

void KelvaraMenu::TogglePopupPanels(bool status) {
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->TogglePopupPanels(status);
    }
}

// Stops the scanned refresh only; the loop over the saved cards goes on.
void KelvaraMenu::Reset() {
    scannedListRefresh_.Stop();
    TogglePopupPanels(false);
}

// Reset comes first so that a scan pass still pending from the setup is stopped before
// InitializeMainPageContent starts a new one.
void KelvaraMenu::FinishConnectionSetup() {
    Reset();
    InitializeMainPageContent();
}

// Rebuilds the saved cards and frees the screen for input; it closes no panel or popup itself.
void KelvaraMenu::DisableDCPopup() {
    ReloadSavedConnections();
    ShowBlocker(false);
    RefreshLayout();
}

void KelvaraMenu::GoToGraph(engine::GameObject* transitionTo) {
    // Anything but state 4 leaves the user on the current page with a popup asking for a
    // connection.
    if (ConnectionState() != 4) {
        if (PopUpPanel* popUp = PopUpPanel::instance()) {
            popUp->ShowPopUp_OneButton({}, kConnectToKelvaraKey, {}, true, false);
        }
        return;
    }
    // Without a screen to show the devices page stays.
    if (transitionTo == nullptr) {
        return;
    }
    // The new screen is shown before the devices page is hidden, so there is no point at which
    // neither is up.
    PanelSwitch::Show(transitionTo, true);
    if (DevicesPage* page = devicesPage.get()) {
        page->TogglePanel(false);
    }
}

std::vector<DeviceButton*> KelvaraMenu::ScannedCards() const {
    const KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    return CardsUnder(page != nullptr ? page->scannedDeviceListParent.get() : nullptr);
}

std::vector<DeviceButton*> KelvaraMenu::SavedCards() const { return CardsUnder(savedDeviceListParent.get()); }

// Stops at the first live card and so answers without collecting the whole list as SavedCards
// does.
bool KelvaraMenu::HasSavedCards() const {
    const engine::GameObject* list{savedDeviceListParent.get()};
    if (list == nullptr) {
        return false;
    }
    for (engine::GameObject* child : list->children()) {
        if (!child->IsPendingDestroy() && child->GetComponent<DeviceButton>() != nullptr) {
            return true;
        }
    }
    return false;
}

// --- Saved cards ------------------------------------------------------------------------------------------

void KelvaraMenu::ReloadSavedConnections() {
    // Throws away the present cards and builds new ones from the stored records, so card pointers
    // taken before this call must not be used after it. A missing list still lets the records be
    // loaded; only the cards are left out.
    engine::GameObject* list{savedDeviceListParent.get()};
    if (list != nullptr) {
        list->SetActive(true);
        for (DeviceButton* card : CardsUnder(list)) {
            PanelSwitch::Discard(&card->gameObject());
        }
    }
    // Emptied along with the cards, since ConnectionSuccessfulTask searches these references to
    // tell whether the connected band already had a saved card.
    rememberedDevices.clear();

    SavedKVConnectionsManager* saved{SavedKVConnectionsManager::instance()};
    if (saved == nullptr) {
        engine::Log::Error("LOG: Missing Profile");
    } else {
        saved->ReloadConnectedKelvaraList();
        // Taken from the list as read back: before the first read after a start the list in memory is still
        // empty, and the card of the recently connected band would not be marked.
        const std::shared_ptr<KelvaraProperty> recent{RecentlyConnected()};
        runtime::ClassLibraryList<std::shared_ptr<KelvaraProperty>> shown;
        for (const std::shared_ptr<KelvaraProperty>& record : saved->GetConnectedKelvaraDevicesList().savedDevices) {
            // Unless a single device is remembered, records that are no longer remembered are kept
            // too, because ScannedListRefresh and HasShortID take short IDs from them. With A
            // remembered and B not, both are loaded, but the loop below builds a card for A alone.
            if (record && (!saved->RememberSingleDevice() || record->remembered)) {
                shown.Add(record);
            }
        }
        loadedKelvaraDevices.savedDevices = std::move(shown);

        const int state{ConnectionState()};
        const std::string connected{ConnectedAddress()};
        engine::WeakRef<KelvaraMenu> self{this};
        for (const std::shared_ptr<KelvaraProperty>& record : loadedKelvaraDevices.savedDevices) {
            if (!record->remembered || list == nullptr || !savedCardTemplate) {
                continue;
            }
            DeviceButton* card{savedCardTemplate(*list)};
            if (card == nullptr) {
                continue;
            }
            card->gameObject().SetName("DeviceButton_" + record->address);
            card->UpdateStatus(*record);
            card->SetRecentlyConnectedIndicator(recent != nullptr && AddressesMatch(record->address, recent->address));
            if (engine::Button* tap = card->button.get()) {
                engine::WeakRef<DeviceButton> weakCard{card};
                // The listener can outlive both the card and the menu, so it holds weak
                // references; OnSavedCardTapped checks the card again.
                tap->onClick.AddListener([self, weakCard] {
                    if (KelvaraMenu* menu = self.get()) {
                        menu->OnSavedCardTapped(weakCard);
                    }
                });
            }
            // The connected card moves to the top. The others start out INACTIVE until
            // SavedListRefresh finds their address among the scan results.
            if (state == 4 && AddressesMatch(card->GetAddress(), connected)) {
                card->gameObject().SetAsFirstSibling();
                card->SetConnectionStatus(Status::CONNECTED);
            } else {
                card->SetConnectionStatus(Status::INACTIVE);
            }
            rememberedDevices.emplace_back(card);
        }
    }

    if (list != nullptr) {
        if (auto* scroll = list->GetComponentInParent<engine::ScrollRect>(true)) {
            // Movement is stopped first, since leftover scrolling would carry the list away from
            // the top position set next, where y = 1 is the top.
            scroll->StopMovement();
            scroll->SetNormalizedPosition(engine::Vector2{0.0F, 1.0F});
        }
        if (auto* rect = list->GetComponent<engine::RectTransform>()) {
            // Forces the layout now instead of at the end of the frame, so the new cards have
            // their final places at once.
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        }
    }
}

// Serves both a tap by the user and the automatic connection in SavedListRefresh, so both go
// through the same checks and the same watchdog.
void KelvaraMenu::OnSavedCardTapped(engine::WeakRef<DeviceButton> weakCard) {
    DeviceButton* card{weakCard.get()};
    HBX_Manager* manager{HBX_Manager::instance()};
    if (card == nullptr || manager == nullptr) {
        return;
    }
    KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    // The blocker stays up when a panel is opened for an existing connection, where
    // DismissInfoPanel can lower it, and during an attempt, where the outcome handlers do. The
    // path for an undetected band lowers it at the end of this method.
    ShowBlocker(true);
    const std::string connected{manager->GetConnectedKVAddress()};
    if (!connected.empty()) {
        if (card->GetAddress() == connected) {
            engine::Log::Error("connectedAddress " + card->GetAddress());
            PanelSwitch::Show(page != nullptr ? page->alreadyConnectedPanel.get() : nullptr, true);
        } else {
            PanelSwitch::Show(page != nullptr ? page->connectToNewKelvaraPanel.get() : nullptr, true);
        }
        return;
    }
    if (card->GetDetectionStatus()) {
        // The flag and the card are set before ConnectKV, so a callback raised from within that
        // call already finds the attempt recorded.
        isCurrentlyConnecting_ = true;
        currentButton = card;
        manager->ConnectKV(card->GetAddress());
        card->UpdateStatus(card->GetAddress(), card->GetKVType(), true);
        StartConnecting(*card);
        return;
    }
    // The band was not detected: with Bluetooth on, the panel about a turned-off band is shown;
    // with Bluetooth off, the popup about checking the device is.
    if (manager->IsBluetoothEnabled()) {
        PanelSwitch::Show(page != nullptr ? page->kelvaraTurnedOffPanel.get() : nullptr, true);
        engine::Log::Error("HBX Cannot connect to this device. This Device is not detected.");
    } else {
        ShowPopup(kDeviceCheckKey);
    }
    ShowBlocker(false);
}

void KelvaraMenu::ForgetSavedDevice(DeviceButton* btn) {
    if (btn == nullptr) {
        return;
    }
    // Copied before the card is discarded, because it is needed at the end to decide whether to
    // disconnect.
    const std::string address{btn->GetAddress()};
    std::erase_if(rememberedDevices, [btn](const engine::WeakRef<DeviceButton>& card) { return card.get() == btn; });
    PanelSwitch::Discard(&btn->gameObject());
    if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        page->ToggleFeedbackText(false);
    }
    // The stored record is not changed here. If storage still marks it as remembered, this reload
    // gives it a card again, so the caller must update storage first.
    ReloadSavedConnections();
    RefreshLayout();
    HBX_Manager* manager{HBX_Manager::instance()};
    if (manager != nullptr && address == manager->GetConnectedKVAddress()) {
        // Switched off before the disconnect, otherwise SavedListRefresh could connect the band
        // again as soon as it shows up in a scan.
        autoConnectKV = false;
        manager->DisconnectKV();
    }
}

// Each pass compares the saved cards with the latest scan results and may start an automatic
// connection. An empty scan result leaves the statuses as they were.
engine::Task KelvaraMenu::SavedListRefresh() {
    while (true) {
        co_await engine::Seconds(kRefreshSeconds);
        engine::GameObject* list{savedDeviceListParent.get()};
        HBX_Manager* manager{HBX_Manager::instance()};
        if (!PanelSwitch::IsShowing(list) || manager == nullptr) {
            continue;
        }
        const std::vector<StringPair> scanned{manager->GetScannedKelvaraList()};
        // A pass can suspend for the length of an automatic connection, during which the cards may
        // be rebuilt. Weak references let the loop step over those that are gone.
        std::vector<engine::WeakRef<DeviceButton>> cards;
        for (DeviceButton* card : CardsUnder(list)) {
            cards.emplace_back(card);
        }
        for (const engine::WeakRef<DeviceButton>& weakCard : cards) {
            DeviceButton* card{weakCard.get()};
            // Read again for each card, as an automatic connection started for an earlier card may
            // have changed it.
            const std::string connected{manager->GetConnectedKVAddress()};
            if (card == nullptr || (!connected.empty() && AddressesMatch(card->GetAddress(), connected))) {
                continue;
            }
            // Misses set INACTIVE on the way, and the first match overrides them and ends the
            // loop. With results B, A and a card for A, B sets INACTIVE and A then sets
            // NOTCONNECTED; without the break, a result after A would turn the card INACTIVE
            // again.
            for (const StringPair& pair : scanned) {
                if (!AddressesMatch(pair.address, card->GetAddress())) {
                    card->SetConnectionStatus(Status::INACTIVE);
                    engine::Log::Info("HBX Address:" + pair.address + " not detected");
                    continue;
                }
                engine::Log::Info("HBX Address:" + pair.address + " detected");
                card->SetConnectionStatus(AddressesMatch(pair.address, connected) ? Status::CONNECTED
                                                                                  : Status::NOTCONNECTED);
                const KelvaraAddDevice* page{KelvaraAddDevice::instance()};
                const std::shared_ptr<KelvaraProperty> recent{RecentlyConnected()};
                // Connects unasked only to the most recently connected band, with connection state
                // 0, no attempt under way and the page for adding devices not showing.
                const bool autoConnect{autoConnectKV && manager->GetConnectionState() == 0 &&
                                       !(page != nullptr && page->IsPageShowing()) && recent != nullptr &&
                                       !isCurrentlyConnecting_ && AddressesMatch(recent->address, card->GetAddress())};
                if (autoConnect) {
                    OnSavedCardTapped(weakCard);
                    if (DeviceButton* tapped = weakCard.get()) {
                        tapped->gameObject().SetAsFirstSibling();
                    }
                    float waited{0.0F};
                    // Holds the whole pass until the state is 4 or the time is up, so the
                    // remaining cards are not refreshed meanwhile. The time is the sum of the
                    // frame durations.
                    while (true) {
                        if (manager->GetConnectionState() == 4) {
                            break;
                        }
                        if (waited >= kAutoConnectTimeoutSeconds) {
                            // Keeps the next pass from trying the same band again; a later
                            // successful connection turns automatic connecting back on.
                            autoConnectKV = false;
                            ShowBlocker(false);
                            engine::Log::Info("AUTOCONNECT: TIME OUT");
                            manager->DisconnectKV();
                            break;
                        }
                        co_await engine::NextFrame();
                        waited += engine::Time::deltaTime();
                    }
                }
                break;
            }
        }
    }
}

// --- Scanned cards ----------------------------------------------------------------------------------------

engine::Task KelvaraMenu::ScannedListRefresh() {
    // A single pass after a delay; further passes need another call of RefreshDeviceList.
    co_await engine::Seconds(kRefreshSeconds);
    KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    HBX_Manager* manager{HBX_Manager::instance()};
    if (page == nullptr || manager == nullptr) {
        co_return;
    }
    const KelvaraSearchStatus* status{page->searchStatus.get()};
    // Without a status object the pass behaves as if a search were running, so cards are still
    // built.
    const bool searching{status == nullptr ||
                         status->CurSearchStatus() == KelvaraSearchStatus::SearchStatus::Searching};
    if (searching) {
        // Old cards go only when the pass will build new ones. Outside a search they stay on
        // screen, and clearing them before the loop avoids duplicates.
        page->ClearDevices();
    }
    if (!page->IsPageShowing()) {
        co_return;
    }
    const std::vector<StringPair> scanned{manager->GetScannedKelvaraList()};
    engine::WeakRef<KelvaraMenu> self{this};
    for (const StringPair& pair : scanned) {
        bool rememberedRecord{false};
        for (const std::shared_ptr<KelvaraProperty>& record : loadedKelvaraDevices.savedDevices) {
            rememberedRecord = rememberedRecord || (record && record->remembered && record->address == pair.address);
        }
        // A remembered band already has a saved card, so it gets none here; only the layout of the
        // saved list is refreshed.
        if (rememberedRecord) {
            RefreshLayout();
            continue;
        }
        if (!searching) {
            continue;
        }
        engine::GameObject* list{page->scannedDeviceListParent.get()};
        // OnClickConnectKV hides this list during an attempt. It must not reappear then, and the
        // check that follows skips building cards in a hidden list.
        if (!isCurrentlyConnecting_) {
            PanelSwitch::Show(list, true);
        }
        if (!PanelSwitch::IsShowing(list) || !scannedCardTemplate) {
            continue;
        }
        DeviceButton* card{scannedCardTemplate(*list)};
        if (card == nullptr) {
            continue;
        }
        // The driver finds a scanned card by the address it stands for.
        card->gameObject().SetName(std::string{"DeviceButton_"} + pair.address);
        // A band that is known but not remembered shows its stored short ID instead of its
        // address. The first such record with this address decides, even if its short ID is empty.
        for (const std::shared_ptr<KelvaraProperty>& record : loadedKelvaraDevices.savedDevices) {
            if (record && !record->remembered && record->address == pair.address) {
                if (!record->shortenedId.empty()) {
                    card->SetAddress(ProductLabel(record->shortenedId));
                    card->SetShortID(record->shortenedId);
                }
                break;
            }
        }
        if (engine::Button* tap = card->button.get()) {
            engine::WeakRef<DeviceButton> weakCard{card};
            // The scan result is captured by value because the card may carry a product label in
            // place of its address; connecting needs the address from the scan.
            tap->onClick.AddListener([self, weakCard, pair] {
                KelvaraMenu* menu{self.get()};
                if (menu != nullptr && weakCard) {
                    menu->OnClickConnectKV(pair, weakCard.get());
                }
            });
        }
    }
    if (searching) {
        // Counts the scan results, not the cards: one remembered and one new band make 2 and pass
        // true, although only one card was built. A single result passes false.
        page->ToggleScanQRButtons(scanned.size() > 1);
    }
}

void KelvaraMenu::OnClickConnectKV(const StringPair& pair, DeviceButton* btn) {
    HBX_Manager* manager{HBX_Manager::instance()};
    KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    if (manager == nullptr || !manager->IsBluetoothEnabled()) {
        ShowPopup(kDeviceCheckKey);
        return;
    }
    ShowBlocker(true);
    if (page != nullptr) {
        page->UpdateKelvaraImage(pair.version);
        page->ToggleBackButton(false);
    }
    engine::Log::Info("HBX Button clicked.");
    const std::string connected{manager->GetConnectedKVAddress()};
    // Another band is connected, so the user is asked about switching instead. A missing card
    // counts as another band, since there is nothing to compare.
    if (!connected.empty() && (btn == nullptr || btn->GetAddress() != connected)) {
        PanelSwitch::Show(page != nullptr ? page->connectToNewKelvaraPanel.get() : nullptr, true);
        return;
    }
    // Recorded before ConnectKV, as in OnSavedCardTapped, so that the callbacks find the attempt
    // and its card.
    isCurrentlyConnecting_ = true;
    currentButton = btn;
    if (page != nullptr) {
        page->ToggleFeedbackText(true);
    }
    const std::string shortId{btn != nullptr ? btn->GetShortID() : std::string{}};
    // The short ID is preferred; the address stands in until one is known.
    WriteConnectedDeviceTexts(shortId.empty() ? pair.address : shortId);
    manager->ConnectKV(pair.address);
    if (btn != nullptr) {
        btn->UpdateStatus(pair.address, pair.version, true);
        StartConnecting(*btn);
    }
    // Hiding the list also steers HandleBluetoothOff: during an attempt it takes the branch that
    // reports a failure to the manager instead of the one with the popup. ConnectionSuccessfulTask
    // shows the list again.
    if (page != nullptr) {
        PanelSwitch::Show(page->scannedDeviceListParent.get(), false);
    }
}

// Looks through the records that are loaded but not remembered and returns the stored short ID of
// the one with this address, even if empty. The value passed in comes back when there is no such
// record. Blanks around the addresses are ignored, letter case is not.
std::string KelvaraMenu::HasShortID(const std::string& address, const std::string& shortID) const {
    const std::string wanted{runtime::Trim(address)};
    for (const std::shared_ptr<KelvaraProperty>& record : loadedKelvaraDevices.savedDevices) {
        if (record && !record->remembered && runtime::Trim(record->address) == wanted) {
            return record->shortenedId;
        }
    }
    return shortID;
}

void KelvaraMenu::WriteConnectedDeviceTexts(const std::string& shortIdOrAddress) {
    const KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    if (page == nullptr) {
        return;
    }
    // The whole label is put in capitals, the product name as well as the suffix.
    const std::string text{runtime::ToUpperInvariant(ProductLabel(shortIdOrAddress))};
    for (const engine::WeakRef<engine::Text>& weakText : page->connectedDeviceTexts) {
        if (engine::Text* target = weakText.get()) {
            target->SetText(text);
        }
    }
}

// --- Connection events ------------------------------------------------------------------------------------

void KelvaraMenu::StartConnecting(DeviceButton&) {
    // Starts the watchdog and nothing else; the card is not used. While the menu is inactive no
    // watchdog runs, and the outcome is left to the manager's callbacks.
    if (isActiveAndEnabled()) {
        watchdog_.Start(*this, ConnectWatchdog());
    }
}

engine::Task KelvaraMenu::ConnectWatchdog() {
    co_await engine::Seconds(connectionTimer);
    // Both conditions are checked after the wait, since the attempt may have ended or succeeded by
    // then.
    if (isCurrentlyConnecting_ && ConnectionState() != 4) {
        GiveUpConnecting();
    }
}

void KelvaraMenu::GiveUpConnecting() {
    engine::Log::Error("HBX The headband did not connect in time; giving up");
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        // With an attempt under way the manager reports the failure at once, and the failure handler below
        // frees the screen.
        manager->DisconnectKV();
    }
    // Still set only if the disconnect did not already run a handler that ended the attempt. The
    // check keeps the failure from being handled twice.
    if (isCurrentlyConnecting_) {
        ConnectionFailed();
    }
}

void KelvaraMenu::DismissInfoPanel(engine::GameObject* panel) {
    PanelSwitch::Show(panel, false);
    ShowBlocker(false);
    KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    if (page == nullptr) {
        return;
    }
    page->ToggleBackButton(true);
    // A new search is started only when no attempt is under way, so closing a panel doesn't
    // disturb a running connection.
    if (page->IsPageShowing() && !isCurrentlyConnecting_) {
        RestartRefreshingOfDeviceList();
    }
}

void KelvaraMenu::ConnectionSuccessful() {
    engine::Log::Info("HBX Added ConnectionSuccessful() listener.");
    if (isActiveAndEnabled()) {
        connectionSuccessful_.Start(*this, ConnectionSuccessfulTask());
    }
}

engine::Task KelvaraMenu::ConnectionSuccessfulTask() {
    // The callback alone is not taken as proof: the task goes on once the state reads 4. The
    // watchdog is stopped after that, so it still ends an attempt that never gets this far.
    co_await engine::Until([] { return ConnectionState() == 4; });
    watchdog_.Stop();
    HBX_Manager* manager{HBX_Manager::instance()};
    KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    SavedKVConnectionsManager* saved{SavedKVConnectionsManager::instance()};
    if (manager == nullptr) {
        co_return;
    }
    if (page != nullptr) {
        PanelSwitch::Show(page->scannedDeviceListParent.get(), true);
    }
    const std::string connected{manager->GetConnectedKVAddress()};
    const std::string version{manager->GetConnectedKVVersion()};
    engine::WeakRef<DeviceButton> rememberedCard;
    for (const engine::WeakRef<DeviceButton>& card : rememberedDevices) {
        if (card && card->GetAddress() == connected) {
            rememberedCard = card;
            break;
        }
    }
    // Kept as a plain value because ReloadSavedConnections discards the card further down, while
    // the sensor check at the end still needs the answer.
    const bool remembered{static_cast<bool>(rememberedCard)};
    const auto copySavedList = [this, saved] {
        // The lambda runs after waits, so it first makes sure that the saved-connections manager
        // fetched earlier is still the current one.
        if (saved != nullptr && SavedKVConnectionsManager::instance() == saved) {
            const ConnectedKelvaraDevices& list{saved->GetConnectedKelvaraDevicesList()};
            loadedKelvaraDevices = ConnectedKelvaraDevices{list.savedDevices, list.recentlyConnectedDevice};
        }
    };
    if (remembered) {
        rememberedCard->UpdateStatus(connected, version, true);
        // The card does the saving, so the list is copied after it has finished. A card that
        // disappears ends the wait too.
        co_await engine::Until([this] { return !currentButton || !currentButton->IsSavingConnection(); });
        copySavedList();
        if (DeviceButton* card = currentButton.get()) {
            card->SetConnectionStatus(Status::CONNECTED);
        }
        ShowBlocker(false);
        co_await engine::Seconds(0.1);
        RefreshLayout();
    } else {
        if (DeviceButton* card = currentButton.get()) {
            card->UpdateStatus(connected, version, true);
            // A new band first has to deliver its short ID, and its save is awaited after that.
            // Both waits also end if the card goes away.
            co_await engine::While([this] { return currentButton && currentButton->GetShortID().empty(); });
            co_await engine::Until([this] { return !currentButton || !currentButton->IsSavingConnection(); });
        } else {
            engine::Log::Warning("HBX A headband connected without a card of this menu");
        }
        copySavedList();
        // The stored record is looked up afresh: every save replaces the records in memory. A save that never
        // lands must not hold the page forever.
        const double deadline{engine::Time::timeAsDouble() + connectionTimer};
        // Captures by reference only: g++ 12 destroys a co_await temporary that owns a string twice.
        co_await engine::Until([&connected, deadline] {
            SavedKVConnectionsManager* current{SavedKVConnectionsManager::instance()};
            if (current == nullptr || engine::Time::timeAsDouble() >= deadline) {
                return true;
            }
            // Holds on only while a record for this address exists and is not yet marked as
            // remembered. Without such a record there is nothing to wait for.
            for (const std::shared_ptr<KelvaraProperty>& record :
                 current->GetConnectedKelvaraDevicesList().savedDevices) {
                if (record && record->address == connected) {
                    return record->remembered;
                }
            }
            return true;
        });
        ShowBlocker(false);
        if (page != nullptr) {
            if (engine::Button* next = page->page1NextButton.get()) {
                // Sets off the button's own listeners, so the page moves on just as if the user
                // had pressed it.
                next->onClick.Invoke();
            }
        }
    }
    const DeviceButton* current{currentButton.get()};
    // Must come before the card is discarded below, because the short ID is read from it.
    WriteConnectedDeviceTexts(current != nullptr ? current->GetShortID() : std::string{});
    // From here on a broken or failed connection counts as the loss of a working one, which
    // ConnectionBroken and ConnectionFailed decide by this flag.
    isConnected_ = true;
    isCurrentlyConnecting_ = false;
    autoConnectKV = true;
    if (DeviceButton* card = currentButton.get()) {
        PanelSwitch::Discard(&card->gameObject());
    }
    ReloadSavedConnections();
    engine::Log::Info("HBX KelvaraMenu's ConnectionSuccessful() triggered");
    Reset();
    InitializeMainPageContent();
    // The sensor check opens only for a band that already had a saved card and whose version
    // contains the character 2. Both hooks are optional and are tested before they are called.
    if (runtime::Contains(version, '2') && remembered && page != nullptr && page->signalQualityCheckEnabled &&
        page->signalQualityCheckEnabled() && page->toggleSensorContactCheckPanel) {
        page->toggleSensorContactCheckPanel(true);
    }
}

// The part that ConnectionBroken and ConnectionFailed share when an attempt is cut short. It
// leaves isConnected_ alone, so the caller still decides by it whether an earlier connection was
// lost as well.
void KelvaraMenu::LostWhileConnecting() {
    watchdog_.Stop();
    isCurrentlyConnecting_ = false;
    ReloadSavedConnections();
    if (HBX_Manager* manager = HBX_Manager::instance()) {
        manager->ClearList();
    }
    if (const KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
        PanelSwitch::Show(page->longConnectionPanel.get(), true);
    }
    if (DeviceButton* card = currentButton.get()) {
        card->StopConnectionUpdate();
    }
}

void KelvaraMenu::ConnectionBroken() {
    engine::Log::Info("HBX Added ConnectionBroken() listener.");
    // Standard exceptions are logged here so that they don't travel back into the manager that
    // raised the callback.
    try {
        engine::Log::Info("ConnectionBroken triggered");
        if (isCurrentlyConnecting_) {
            LostWhileConnecting();
        }
        if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
            page->ToggleFeedbackText(false);
        }
        ShowBlocker(false);
        // A first attempt that breaks off ends here: isCurrentlyConnecting_ was true and
        // isConnected_ false, so the panel has been shown and the popup about a lost connection is
        // left out.
        if (!isConnected_) {
            engine::Log::Info("HBX We are currently connecting or is already not connected");
            return;
        }
        ReloadSavedConnections();
        if (isActiveAndEnabled()) {
            disconnectionPopup_.Start(*this, DisconnectionPopupTask());
        }
        isConnected_ = false;
        isCurrentlyConnecting_ = false;
        // After a loss, SavedListRefresh must not reconnect by itself; the next successful
        // connection allows it again.
        autoConnectKV = false;
        if (DeviceButton* card = currentButton.get()) {
            card->SetConnectionStatus(Status::NOTCONNECTED);
        }
        engine::Log::Info("HBX KelvaraMenu's ConnectionBroken() triggered");
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

engine::Task KelvaraMenu::DisconnectionPopupTask() {
    // Waits for any popup on screen to close, so the notice about the lost connection doesn't
    // replace it.
    co_await engine::Until([] {
        const PopUpPanel* popUp{PopUpPanel::instance()};
        return popUp == nullptr || !popUp->GetPopupStatus();
    });
    PopUpPanel* popUp{PopUpPanel::instance()};
    if (popUp == nullptr) {
        co_return;
    }
    popUp->ShowPopUp_OneButton(
        {}, kDisconnectedKey,
        [] {
            KelvaraAddDevice* page{KelvaraAddDevice::instance()};
            if (page != nullptr) {
                page->OnKelvaraDisconnect.Invoke();
            }
            if (PopUpPanel* shown = PopUpPanel::instance()) {
                shown->HidePopUp();
            }
            if (page != nullptr && page->toggleSensorContactCheckPanel) {
                page->toggleSensorContactCheckPanel(false);
            }
        },
        false, false);
}

// Follows the same steps as ConnectionBroken, but the loss of an established connection brings up
// the long-connection panel instead of a popup.
void KelvaraMenu::ConnectionFailed() {
    engine::Log::Info("HBX Added ConnectionFailed() listener.");
    try {
        DebugLog("ConnectionFail triggered");
        if (isCurrentlyConnecting_) {
            LostWhileConnecting();
        }
        if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
            page->ToggleFeedbackText(false);
        }
        ShowBlocker(false);
        if (!isConnected_) {
            engine::Log::Info("HBX We are currently connecting or is already not connected");
            return;
        }
        ReloadSavedConnections();
        if (const KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
            PanelSwitch::Show(page->longConnectionPanel.get(), true);
        }
        isConnected_ = false;
        isCurrentlyConnecting_ = false;
        autoConnectKV = false;
        if (DeviceButton* card = currentButton.get()) {
            card->SetConnectionStatus(Status::NOTCONNECTED);
        }
        engine::Log::Info("HBX KelvaraMenu's ConnectionFailed() triggered");
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

// Only takes note of the event, so that popups and panels are handled in the menu's own Update and
// not in the middle of the manager's callback.
void KelvaraMenu::BluetoothTurnedOff() {
    engine::Log::Info("HBX Added bluetoothTurnedOffCallback listener.");
    btOffTriggered = true;
}

void KelvaraMenu::HandleBluetoothOff() {
    KelvaraAddDevice* page{KelvaraAddDevice::instance()};
    HBX_Manager* manager{HBX_Manager::instance()};
    // With the scanned list on screen the user gets a popup that leads back to the devices page,
    // and the manager is told nothing.
    if (page != nullptr && PanelSwitch::IsShowing(page->scannedDeviceListParent.get())) {
        if (PopUpPanel* popUp = PopUpPanel::instance()) {
            engine::WeakRef<KelvaraMenu> self{this};
            popUp->ShowPopUp_OneButton(
                {}, kDeviceCheckKey,
                [self] {
                    KelvaraMenu* menu{self.get()};
                    KelvaraAddDevice* addPage{KelvaraAddDevice::instance()};
                    if (menu != nullptr) {
                        if (DevicesPage* devices = menu->devicesPage.get()) {
                            devices->TogglePanel(true);
                        }
                    }
                    if (addPage != nullptr) {
                        PanelSwitch::Show(addPage->addNewDevicePage.get(), false);
                        addPage->ShowBlocker(false);
                    }
                    if (PopUpPanel* shown = PopUpPanel::instance()) {
                        shown->HidePopUp();
                    }
                },
                true, false);
        }
        return;
    }
    if (manager == nullptr) {
        return;
    }
    // The loss is passed to the manager with the address concerned: the connected band in state 4,
    // otherwise the one being connected.
    if (manager->GetConnectionState() == 4) {
        manager->ConnectionBroken(manager->GetConnectedKVAddress());
    } else {
        manager->ConnectionFailed(manager->GetConnectingKVAddress());
    }
}

/*
 * Runs one headband's card in the device list: its title, status, details area and forget button.
 * A saved record fills the card directly, while a new connection starts a task that waits for the
 * headband's ID, updates the card and hands a new record to the saved device list.
 * SetConnectionStatus is the central place for the status look and also opens or closes the
 * details area. Connection, height animation and language change each run as a separate task of
 * the card, so one can be stopped or restarted without the others. References to scene objects and
 * managers may be empty and are checked before use.
 */
#include "connection/DeviceButton.h"

#include <memory>

#include "connection/KelvaraAddDevice.h"
#include "connection/KelvaraMenu.h"
#include "connection/PanelSwitch.h"
#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/gui/Animator.h"
#include "engine/gui/LayoutElement.h"
#include "engine/gui/RectTransform.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "runtime/DateTime.h"
#include "runtime/Strings.h"
#include "ui/AnimationCurve.h"
#include "ui/PopUpPanel.h"
#include "ui/UIObject.h"
#include "ui/UIReference.h"

namespace {

constexpr std::size_t kShortIdLength{8};
constexpr const char* kTalvikTag{"_TALVIK"};

// Without a text handler the key itself is shown, so the label is never blank for that reason.
std::string Localized(const char* key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(key);
    }
    return key;
}

// The default palette is indexed by the enum's value, so its order must match UIReference::Colors.
engine::Color Palette(UIReference::Colors color) {
    if (const UIReference* palette = UIReference::instance()) {
        return palette->GetColor(color);
    }
    return UIReference::DefaultPalette()[static_cast<std::size_t>(color)];
}

std::string FontOfLanguage() {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetFontFor(handler->prefLanguage);
    }
    return {};
}

// Text and font are set together because another language may need another font. An empty font
// name leaves the current one in place.
void SetLocalizedText(engine::Text* text, const std::string& value) {
    if (text == nullptr) {
        return;
    }
    text->SetText(value);
    if (std::string font{FontOfLanguage()}; !font.empty()) {
        text->SetFont(std::move(font));
    }
}

}  // namespace

// An ID with a colon keeps its form and loses the tag, so "TALVIK_KV2:7_TALVIK" becomes
// "TALVIK_KV2:7". Any other ID is cut to its last eight UTF-16 units, so "0123456789AB" starts at
// 12 - 8 = 4 and becomes "456789AB".
std::string DeviceButton::ShortIdOf(const std::string& mcuid) {
    if (runtime::Contains(mcuid, ':')) {
        return runtime::Replace(mcuid, kTalvikTag, "");
    }
    // The system's IDs have at least eight characters; a shorter one is shown whole rather than cut past its start.
    const std::size_t length{runtime::Utf16Length(mcuid)};
    return length <= kShortIdLength ? mcuid : runtime::Substring(mcuid, length - kShortIdLength);
}

// INACTIVE and NOTCONNECTED share one text; on the card they are told apart by the colour from
// StatusTint.
const char* DeviceButton::StatusKey(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::CONNECTING:
            return kConnectingKey;
        case ConnectionStatus::CONNECTED:
            return kConnectedKey;
        case ConnectionStatus::INACTIVE:
        case ConnectionStatus::NOTCONNECTED:
            break;
    }
    return kNotConnectedKey;
}

engine::Color DeviceButton::StatusTint(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::INACTIVE:
            return Palette(UIReference::Colors::Gray);
        case ConnectionStatus::NOTCONNECTED:
            return Palette(UIReference::Colors::Orange);
        case ConnectionStatus::CONNECTING:
            return Palette(UIReference::Colors::Yellow);
        case ConnectionStatus::CONNECTED:
            return Palette(UIReference::Colors::Green);
    }
    // Reached only by a value outside the enum, as the switch covers the four known ones.
    return engine::Color::black;
}

const char* DeviceButton::StatusName(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::INACTIVE:
            return "INACTIVE";
        case ConnectionStatus::NOTCONNECTED:
            return "NOTCONNECTED";
        case ConnectionStatus::CONNECTING:
            return "CONNECTING";
        case ConnectionStatus::CONNECTED:
            return "CONNECTED";
    }
    return "UNKNOWN";
}

void DeviceButton::OnEnable() {
    if (engine::Button* close = closeButton.get()) {
        // Re-enabling must not stack a second handler.
        close->onClick.RemoveListener(engine::Bind(this, &DeviceButton::ForgetFromRecordsConfirmPopup));
        close->onClick.AddListener(engine::Bind(this, &DeviceButton::ForgetFromRecordsConfirmPopup));
    }
    isRemembered = false;
    // A provisional title with the product name; UpdateStatus or a finished connection replaces
    // it.
    SetTitle(Localized(kProductKey) + " " + shortenedId);
    Subscribe(true);
}

void DeviceButton::OnDisable() { Subscribe(false); }

// The flag makes repeated calls harmless, so the handler is added at most once and removed only if
// it was added. It does not change while there is no TextHandler, so a later enable can still
// subscribe.
void DeviceButton::Subscribe(bool on) {
    TextHandler* handler{TextHandler::instance()};
    if (handler == nullptr || on == languageSubscribed_) {
        return;
    }
    languageSubscribed_ = on;
    if (on) {
        handler->onLanguageSet += engine::Bind(this, &DeviceButton::OnLanguageSet);
    } else {
        handler->onLanguageSet -= engine::Bind(this, &DeviceButton::OnLanguageSet);
    }
}

void DeviceButton::SetTitle(const std::string& text) { SetLocalizedText(deviceName.get(), text); }

void DeviceButton::SetAddress(const std::string& value) {
    address = value;
    SetTitle(value);
}

// The argument is ignored: the type comes from the manager, which knows the connected headband.
// With an empty type the two pictures stay as they were.
void DeviceButton::SetKVType(const std::string&) {
    const HBX_Manager* manager{HBX_Manager::instance()};
    kvType = manager != nullptr ? manager->GetConnectedKVVersion() : std::string{};
    engine::Log::Info("SetKVType " + kvType);
    engine::GameObject* first{kv1.get()};
    engine::GameObject* second{kv2.get()};
    if (kvType.empty() || first == nullptr || second == nullptr) {
        return;
    }
    // A "1" anywhere in the type selects kv1; any other non-empty type selects kv2.
    const bool firstGeneration{runtime::Contains(runtime::ToLowerInvariant(kvType), '1')};
    first->SetActive(firstGeneration);
    second->SetActive(!firstGeneration);
}

void DeviceButton::SetRecentlyConnectedIndicator(bool recentlyConnected) {
    recentlyConnected_ = recentlyConnected;
    const engine::Color tint{Palette(recentlyConnected ? UIReference::Colors::Gray : UIReference::Colors::LightGray)};
    for (engine::Text* text : {dateSavedUI.get(), timeSavedUI.get()}) {
        if (text != nullptr) {
            text->color = tint;
        }
    }
}

// Applies a status to the whole card. It may be called again with the same status, as LanguageTask
// does to translate the text, because the details area ignores a request for the state it is
// already in.
void DeviceButton::SetConnectionStatus(ConnectionStatus status) {
    const bool connecting{status == ConnectionStatus::CONNECTING};
    if (engine::Image* dots = connectionStatusUI.get()) {
        dots->sprite = connecting ? multipleDotSprite : oneDotSprite;
    }
    if (engine::Button* close = closeButton.get()) {
        // The button is hidden while connecting, so a forget cannot be started from the card
        // during that time.
        close->gameObject().SetActive(!connecting);
    }
    SetLocalizedText(connectionStatusText.get(), Localized(StatusKey(status)));
    EnableConnectionStatusObj(status == ConnectionStatus::CONNECTED);
    if (status == ConnectionStatus::CONNECTED) {
        SetKVType();
    }
    // A card that is not connected still counts as detected; only INACTIVE does not.
    isDetected = status != ConnectionStatus::INACTIVE;
    connectionStatus = status;
    if (engine::Image* dots = connectionStatusUI.get()) {
        dots->color = StatusTint(status);
    }
}

// Copies a saved record into the card without touching the connection status. The title is built
// from the record because the card's own shortenedId is replaced further down.
void DeviceButton::UpdateStatus(const KelvaraProperty& record) {
    SetTitle(Localized(kTitleKey) + " " + record.shortenedId);
    if (engine::Text* date = dateSavedUI.get()) {
        date->SetText(record.dateSaved);
    }
    if (engine::Text* time = timeSavedUI.get()) {
        time->SetText(record.timeSaved);
    }
    address = record.address;
    kvType = record.kvType;
    id = record.id;
    shortenedId = record.shortenedId;
    isRemembered = record.remembered;
    dateSaved = record.dateSaved;
    timeSaved = record.timeSaved;
}

void DeviceButton::UpdateStatus(const std::string& connectionAddress, const std::string& connectionKvType,
                                bool connected) {
    // An earlier update must end first, or two tasks would write to the same fields.
    update_.Stop();
    gameObject().SetActive(true);
    if (engine::GameObject* holder = gameObject().parent()) {
        holder->SetActive(true);
    }
    // The card and its holder were just switched on because a task needs an active object. If
    // something higher up is still off, no task starts and the card only shows CONNECTING.
    if (isActiveAndEnabled()) {
        update_.Start(*this, ConnectionUpdate(connectionAddress, connectionKvType, connected));
    }
    SetConnectionStatus(ConnectionStatus::CONNECTING);
}

void DeviceButton::StopConnectionUpdate() { update_.Stop(); }

// The texts are taken by value because the task outlives the call that started it; references
// could dangle after the first wait.
engine::Task DeviceButton::ConnectionUpdate(std::string connectionAddress, std::string connectionKvType,
                                            bool connected) {
    if (connectionAddress.empty()) {
        engine::Log::Error("HBX We received an empty address.");
    }
    engine::Log::Info(std::string{"HBX Updating KV card status to "} + (connected ? "connected" : "not connected"));
    address = connectionAddress;
    kvType = connectionKvType;
    // Without a connection there is no ID to wait for, so the card shows the address and nothing
    // is stored.
    if (!connected) {
        SetTitle(address);
        co_return;
    }
    SetConnectionStatus(ConnectionStatus::CONNECTING);
    isSavingConnection = true;
    int polls{0};
    // The manager may not know the ID yet when the connection is reported, so it is polled. An ID
    // already on the card skips the wait.
    while (id.empty()) {
        const KelvaraMenu* menu{KelvaraMenu::instance()};
        const double maxWait{menu != nullptr ? menu->MAX_CONNECT_WAITTIME() : 15.0};
        // Counted in whole polls, so that 100 polls of 0.15 s reach 15 s exactly.
        if (static_cast<double>(polls) * kIdPollSeconds + 1e-6 >= maxWait) {
            // On timeout the long-connection panel replaces the progress display, and the task
            // ends before a record is made.
            if (KelvaraAddDevice* page = KelvaraAddDevice::instance()) {
                PanelSwitch::Show(page->longConnectionPanel.get(), true);
                page->ToggleFeedbackText(false);
                page->ShowBlocker(false);
            }
            co_return;
        }
        // Looked up anew in each round, since the manager may have gone during the wait.
        if (const HBX_Manager* manager = HBX_Manager::instance()) {
            id = manager->GetConnectedKVMCUID();
        }
        co_await engine::Seconds(kIdPollSeconds);
        ++polls;
    }
    // These lines change the look alone; connectionStatus and the details area belong to
    // SetConnectionStatus.
    if (engine::Text* title = deviceName.get()) {
        title->color = Palette(UIReference::Colors::Blue);
    }
    if (engine::Image* dots = connectionStatusUI.get()) {
        dots->color = Palette(UIReference::Colors::Green);
    }
    SetLocalizedText(connectionStatusText.get(), Localized(kConnectedKey));
    // Replaces the type passed by the caller with the one the manager reports.
    SetKVType();

    shortenedId = ShortIdOf(id);
    SetTitle(Localized(kTitleKey) + " " + shortenedId);
    isRemembered = true;
    isConnected = connected;

    auto record = std::make_shared<KelvaraProperty>();
    record->address = address;
    record->id = id;
    record->shortenedId = shortenedId;
    record->remembered = true;
    // One clock reading serves both texts, so around midnight the date and the time still belong
    // to the same moment.
    const runtime::DateTime now{
        runtime::DateTime::FromTimePoint(engine::Time::UtcNow(), engine::Time::UtcOffsetMinutes())};
    record->dateSaved = now.ToString(kDatePattern);
    record->timeSaved = now.ToString(kTimePattern);
    if (SavedKVConnectionsManager* saved = SavedKVConnectionsManager::instance()) {
        saved->UpdateConnectedKelvaraDevicesList(record);
    } else {
        engine::Log::Error("HBX No saved device list; the connection is not stored");
    }
    isSavingConnection = false;
}

// Clearing the ID matters most: ConnectionUpdate polls only while it is empty, so a leftover ID
// would be stored with the next headband's address.
void DeviceButton::ClearStatus() {
    isConnected = false;
    isRemembered = false;
    address.clear();
    id.clear();
    shortenedId.clear();
}

void DeviceButton::PlayClose(const char* state) {
    engine::Button* close{closeButton.get()};
    if (close == nullptr) {
        return;
    }
    // The state is checked first, so an animator without it is left alone.
    if (auto* animator = close->GetComponent<engine::Animator>(); animator != nullptr && animator->HasState(state)) {
        animator->Play(state);
    }
}

void DeviceButton::ForgetFromRecordsConfirmPopup() {
    PlayClose(kOpenedState);
    PopUpPanel* popUp{PopUpPanel::instance()};
    if (popUp == nullptr) {
        return;
    }
    // The pop-up can stay open longer than the card exists, so its handlers hold a weak reference
    // and do nothing to a card that has gone.
    engine::WeakRef<DeviceButton> self{this};
    popUp->ShowPopUp_TwoButtons(
        {}, kUnpairTitleKey, kUnpairConfirmKey,
        [self] {
            if (DeviceButton* card = self.get()) {
                // Played before the forget, because the menu may remove the card during that call.
                card->PlayClose(kClosedState);
                card->ForgetKelvaraConnection();
            }
        },
        [self] {
            if (DeviceButton* card = self.get()) {
                card->PlayClose(kClosedState);
            }
            if (PopUpPanel* shown = PopUpPanel::instance()) {
                shown->HidePopUp();
            }
        },
        true, false);
}

void DeviceButton::ForgetKelvaraConnection() {
    // Refused before anything is changed, so the list and the menu stay in step.
    if (HBX_Manager* manager = HBX_Manager::instance(); manager != nullptr && manager->GetConnectionState() == 1) {
        engine::Log::Error("Forget Kelvara command failed, try again when connection is completed");
        return;
    }
    if (SavedKVConnectionsManager* saved = SavedKVConnectionsManager::instance()) {
        ConnectedKelvaraDevices& list{saved->GetConnectedKelvaraDevicesList()};
        for (const std::shared_ptr<KelvaraProperty>& record : list.savedDevices) {
            if (record && record->address == address) {
                // The record stays in the list and only loses its flag. It is a shared object, so
                // the change also shows through recentlyConnectedDevice if that is the same
                // record.
                record->remembered = false;
                break;
            }
        }
        if (list.recentlyConnectedDevice &&
            KelvaraMenu::AddressesMatch(list.recentlyConnectedDevice->address, address)) {
            saved->ForgetRecentlyConnectedDevice();
        }
        saved->UpdateConnectedKelvaraDevicesList(saved->GetConnectedKelvaraDevicesList());
    }
    if (KelvaraMenu* menu = KelvaraMenu::instance()) {
        // Comes last: the records are already updated, and nothing here uses the card afterwards.
        menu->ForgetSavedDevice(this);
    }
}

float DeviceButton::Height() const {
    const auto* rect = GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->sizeDelta.y : 0.0F;
}

void DeviceButton::SetHeight(float height) {
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        rect->sizeDelta = engine::Vector2{rect->sizeDelta.x, height};
    }
    // In a list laid out by a vertical layout the element's preferred height is what counts.
    if (auto* element = GetComponent<engine::LayoutElement>()) {
        element->preferredHeight = height;
        // The minimum is set as well, so the layout cannot squeeze the card below the animated
        // height.
        element->minHeight = height;
    }
}

// uiExpanded changes only when ExpandTask reaches its end, so asking again to expand during the
// animation restarts it from the height reached. On an inactive card nothing starts and the flag
// stays, so a later call can still do it.
void DeviceButton::EnableConnectionStatusObj(bool enable) {
    if (uiExpanded == enable) {
        return;
    }
    expand_.Stop();
    if (isActiveAndEnabled()) {
        expand_.Start(*this, ExpandTask(enable));
    }
}

engine::Task DeviceButton::ExpandTask(bool enable) {
    engine::GameObject* details{connectionStatusObject.get()};
    if (details == nullptr) {
        co_return;
    }
    if (UIObject* separator = line.get()) {
        PanelSwitch::Show(&separator->gameObject(), false);
    }
    PanelSwitch::Show(details, enable);
    co_await engine::Seconds(kExpandPauseSeconds);
    // Read after the pause, so the movement begins at the height the card has at that moment.
    const float start{Height()};
    const float target{enable ? expandedHeight : collapsedHeight};
    const AnimationCurve curve{AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F)};
    float t{0.0F};
    while (t < 1.0F) {
        // Interpolates between the two heights: from 80 to 200, a curve value of 0.5 gives 80 +
        // 120 x 0.5 = 140.
        SetHeight(start + (target - start) * curve.Evaluate(t));
        if (!enable) {
            // The references are resolved again in each frame because the objects may have been
            // destroyed during the wait.
            PanelSwitch::Show(connectionStatusObject.get(), false);
            if (UIObject* separator = line.get()) {
                PanelSwitch::Show(&separator->gameObject(), true);
            }
        }
        co_await engine::NextFrame();
        // Advances by the frame's share of the duration, so the animation takes the same time at
        // any frame rate.
        t += engine::Time::deltaTime() / kExpandSeconds;
    }
    // The loop ends once t reaches 1 without drawing that step, so the exact end height is set
    // here.
    SetHeight(target);
    uiExpanded = enable;
}

void DeviceButton::CheckLanguage() {
    if (isActiveAndEnabled()) {
        language_.Start(*this, LanguageTask());
    }
}

// Hides the title while its text and font change and shows it again at the end of the frame, so
// the switch is not seen halfway.
engine::Task DeviceButton::LanguageTask() {
    const TextHandler* handler{TextHandler::instance()};
    if (handler == nullptr) {
        co_return;
    }
    lang = handler->prefLanguage;
    engine::Text* title{deviceName.get()};
    if (title != nullptr) {
        title->SetEnabled(false);
    }
    SetTitle(Localized(kTitleKey) + " " + shortenedId);
    // Re-applying the status translates the status word; the details area is already where it belongs.
    SetConnectionStatus(connectionStatus);
    co_await engine::EndOfFrame();
    // Fetched again because the title may have been destroyed during the wait.
    if (engine::Text* shown = deviceName.get()) {
        shown->SetEnabled(true);
    }
}

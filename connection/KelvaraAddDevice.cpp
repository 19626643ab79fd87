/*
 * Runs the add-device page by switching scene objects, texts and pictures that it holds weakly and
 * checks before use. GoToAddDevicePanel puts the page in its first state, and the toggles then
 * move it between the found headbands and the connection feedback. Update handles the Escape key
 * and keeps otherBgBlocker in step with the page. Awake registers the instance that other code
 * reaches through instance(), and OnDestroy releases it.
 */
#include "connection/KelvaraAddDevice.h"

#include <string>

#include "connection/DeviceButton.h"
#include "connection/PanelSwitch.h"
#include "engine/core/BoundMethod.h"
#include "engine/core/Object.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/gui/Input.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "runtime/Strings.h"

namespace {
using Instance = engine::Singleton<KelvaraAddDevice>;

// Without a text handler the key itself is returned, so the user would see "UI_KelvaraScanStatus3"
// rather than an empty text.
std::string Localized(const char* key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(key);
    }
    return key;
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}
}  // namespace

KelvaraAddDevice* KelvaraAddDevice::instance() { return Instance::instance(); }

void KelvaraAddDevice::Awake() { Instance::Set(this); }

void KelvaraAddDevice::OnDestroy() { Instance::Release(this); }

void KelvaraAddDevice::Start() {
    // The callback is tested before the call because calling an empty std::function throws. The
    // answer is taken once, here: enabling the check later adds no listeners.
    if (!signalQualityCheckEnabled || !signalQualityCheckEnabled()) {
        return;
    }
    if (engine::Button* next = ac_nextButton.get()) {
        next->onClick.AddListener(engine::Bind(this, &KelvaraAddDevice::OnNextToFittingCheck));
    }
    if (engine::Button* next = page1NextButton.get()) {
        next->onClick.AddListener(engine::Bind(this, &KelvaraAddDevice::OnPage1Next));
    }
}

// Opens the contact stage first and then runs the done button's listeners, so this button also
// does all that done does. Invoking them works through the reference, even when OnPage1Next has
// hidden the done button.
void KelvaraAddDevice::OnNextToFittingCheck() {
    if (toggleSensorContactCheckPanel) {
        toggleSensorContactCheckPanel(true);
    }
    if (engine::Button* done = ac_doneButton.get()) {
        done->onClick.Invoke();
    }
}

void KelvaraAddDevice::OnPage1Next() {
    const HBX_Manager* manager{HBX_Manager::instance()};
    // Exactly one of the two buttons is left active: a version containing "1" shows done, any
    // other shows next. Without a manager the result is false, so next is shown.
    const bool firstGeneration{manager != nullptr && runtime::Contains(manager->GetConnectedKVVersion(), '1')};
    if (engine::Button* done = ac_doneButton.get()) {
        done->gameObject().SetActive(firstGeneration);
    }
    if (engine::Button* next = ac_nextButton.get()) {
        next->gameObject().SetActive(!firstGeneration);
    }
}

void KelvaraAddDevice::Update() {
    if (engine::Text* text = debugText.get()) {
        if (HBX_Manager* manager = HBX_Manager::instance()) {
            text->SetText(std::to_string(manager->GetConnectionState()));
        }
    }
    engine::Button* back{backBtn.get()};
    // Escape acts as a press of the back button, through the same listeners, and only while that
    // button is visible and bgBlocker is not showing.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && back != nullptr &&
        back->gameObject().activeInHierarchy() && !IsBlockerShowing()) {
        back->onClick.Invoke();
    }
    // Comes after the key handling, so the blocker is set from the page's state as the back
    // listeners left it.
    EnableBlocker();
}

void KelvaraAddDevice::GoToAddDevicePanel() {
    ToggleBackButton(true);
    if (engine::Button* next = page1NextButton.get()) {
        // This class does not show the button again, so the code that lets the user go on from
        // page 1 has to.
        next->gameObject().SetActive(false);
    }
    SetShown(page1.get(), true);
    SetShown(page2.get(), false);
    SetShown(connectedFeedbackTexts.get(), false);
    PanelSwitch::Show(addNewDevicePage.get(), true);
}

void KelvaraAddDevice::ToggleFeedbackText(bool status) {
    // The found-devices group is hidden for either value. After a call with false, it takes
    // ToggleDeviceList(true) to bring the group back.
    ToggleDeviceList(false);
    engine::GameObject* feedback{connectedFeedbackTexts.get()};
    SetShown(feedback, status);
    if (feedback != nullptr) {
        if (status) {
            feedback->SetAsFirstSibling();
        } else {
            feedback->SetAsLastSibling();
        }
    }
    SetShown(scannedDeviceListParent.get(), !status);
}

std::string KelvaraAddDevice::FoundDevicesReport() const {
    // Every live card counts: one headband found is a headband found (the list holds nothing but cards).
    if (PanelSwitch::LiveChildCount(scannedDeviceListParent.get()) > 0) {
        // With at least one card the report is the first text, followed by a space and the second
        // text if a Kelvara 2 was detected. With no card it is the third text alone.
        std::string report{Localized(kScanStatus1Key)};
        if (const HBX_Manager* manager = HBX_Manager::instance(); manager != nullptr && manager->IsKelvara2Detected()) {
            report += " " + Localized(kScanStatus2Key);
        }
        return report;
    }
    return Localized(kScanStatus3Key);
}

// Hiding changes only the group and keeps the old text. The report is rebuilt on each call with
// true, so cards added afterwards do not alter it until the next such call.
void KelvaraAddDevice::ToggleDeviceList(bool status) {
    if (engine::CanvasGroup* group = foundDevicesCanvasGroup.get()) {
        group->alpha = status ? 1.0F : 0.0F;
        group->interactable = status;
        group->blocksRaycasts = status;
    }
    if (!status) {
        return;
    }
    if (engine::Text* text = foundDevicesText.get()) {
        text->SetText(FoundDevicesReport());
        if (const TextHandler* handler = TextHandler::instance()) {
            text->SetFont(handler->GetFontFor(handler->prefLanguage));
        }
    }
}

void KelvaraAddDevice::ToggleScanQRButtons(bool status) {
    for (const engine::WeakRef<engine::GameObject>& button : scanQRButtons) {
        SetShown(button.get(), status);
    }
}

void KelvaraAddDevice::TogglePopupPanels(bool status) {
    // alreadyConnectedPanel and connectToNewKelvaraPanel are not in this set and keep their state.
    for (engine::GameObject* panel : {currentlyConnectingPanel.get(), disconnectInfoPanel.get(),
                                      longConnectionPanel.get(), kelvaraTurnedOffPanel.get()}) {
        PanelSwitch::Show(panel, status);
    }
}

void KelvaraAddDevice::ToggleBackButton(bool status) {
    if (engine::Button* back = backBtn.get()) {
        back->gameObject().SetActive(status);
    }
}

void KelvaraAddDevice::UpdateKelvaraImage(const std::string& version) {
    // A version containing "2" selects kv2; anything else, an empty version included, falls back
    // to kv1.
    const engine::Sprite& picture{runtime::Contains(version, '2') ? kv2 : kv1};
    for (const engine::WeakRef<engine::Image>& image : kvImages) {
        if (engine::Image* target = image.get()) {
            target->sprite = picture;
        }
    }
}

void KelvaraAddDevice::ClearDevices() {
    engine::GameObject* list{scannedDeviceListParent.get()};
    if (list == nullptr) {
        return;
    }
    // Cards are found by their component, so objects in the list that belong to no card stay.
    for (DeviceButton* card : list->GetComponentsInChildren<DeviceButton>(true)) {
        PanelSwitch::Discard(&card->gameObject());
    }
}

void KelvaraAddDevice::EnableBlocker() {
    engine::GameObject* blocker{otherBgBlocker.get()};
    if (blocker == nullptr) {
        return;
    }
    const bool shown{IsPageShowing()};
    // This runs on every update, so SetActive is called only when the state really changes.
    if (blocker->activeSelf() != shown) {
        blocker->SetActive(shown);
    }
}

bool KelvaraAddDevice::IsPageShowing() const { return PanelSwitch::IsShowing(addNewDevicePage.get()); }

bool KelvaraAddDevice::IsBlockerShowing() const { return PanelSwitch::IsShowing(bgBlocker.get()); }

// Unlike otherBgBlocker, which Update sets from the page, bgBlocker stays as the caller leaves it.
// While it is showing, Escape does nothing on this page, so each call with true needs a matching
// one with false.
void KelvaraAddDevice::ShowBlocker(bool shown) { SetShown(bgBlocker.get(), shown); }

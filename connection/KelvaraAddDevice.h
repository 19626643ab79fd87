#pragma once

// The add-device page, where a new headband is found and paired: two pages of instructions, the list of scanned
// headbands, the feedback shown while connecting, the input blockers and the information panels. It offers the
// small switches the device menu uses. The one instance of its scene is `instance`. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "connection/KelvaraSearchStatus.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/Sprite.h"
#include "engine/gui/Text.h"

class KelvaraAddDevice final : public engine::Behaviour {
public:
    static constexpr const char* kScanStatus1Key{"UI_KelvaraScanStatus1"};
    static constexpr const char* kScanStatus2Key{"UI_KelvaraScanStatus2"};
    static constexpr const char* kScanStatus3Key{"UI_KelvaraScanStatus3"};

    static KelvaraAddDevice* instance();

    // Scene data.
    engine::WeakRef<engine::GameObject> addNewDevicePage;
    engine::WeakRef<engine::Button> backBtn;
    engine::WeakRef<engine::GameObject> scannedDeviceListParent;
    engine::WeakRef<KelvaraSearchStatus> searchStatus;
    std::vector<engine::WeakRef<engine::Image>> kvImages;
    engine::Sprite kv1;
    engine::Sprite kv2;
    engine::WeakRef<engine::GameObject> disconnectInfoPanel;
    engine::WeakRef<engine::GameObject> currentlyConnectingPanel;
    engine::WeakRef<engine::GameObject> longConnectionPanel;
    engine::WeakRef<engine::GameObject> kelvaraTurnedOffPanel;
    engine::WeakRef<engine::GameObject> alreadyConnectedPanel;
    engine::WeakRef<engine::GameObject> connectToNewKelvaraPanel;
    engine::WeakRef<engine::GameObject> page1;
    engine::WeakRef<engine::GameObject> page2;
    engine::WeakRef<engine::Button> page1NextButton;
    engine::WeakRef<engine::GameObject> bgBlocker;
    engine::WeakRef<engine::GameObject> otherBgBlocker;
    engine::WeakRef<engine::CanvasGroup> foundDevicesCanvasGroup;
    engine::WeakRef<engine::Text> foundDevicesText;
    engine::WeakRef<engine::GameObject> connectedFeedbackTexts;
    std::vector<engine::WeakRef<engine::Text>> connectedDeviceTexts;
    std::vector<engine::WeakRef<engine::GameObject>> scanQRButtons;
    engine::WeakRef<engine::Button> ac_doneButton;
    engine::WeakRef<engine::Button> ac_nextButton;
    // Raised when the user confirms the disconnection pop-up; listeners are scene data.
    engine::SceneEvent<> OnKelvaraDisconnect;
    engine::WeakRef<engine::Text> debugText;
    // The fitting check after pairing, when the screen has one: whether it is enabled, and the start of its
    // contact stage.
    std::function<bool()> signalQualityCheckEnabled;
    std::function<void(bool)> toggleSensorContactCheckPanel;

    void GoToAddDevicePanel();
    void ToggleFeedbackText(bool status);
    void ToggleDeviceList(bool status);
    void ToggleScanQRButtons(bool status);
    void TogglePopupPanels(bool status);
    void ToggleBackButton(bool status);
    void UpdateKelvaraImage(const std::string& version);
    void ClearDevices();
    void EnableBlocker();

    bool IsPageShowing() const;
    bool IsBlockerShowing() const;
    void ShowBlocker(bool shown);
    // The found-devices report for the current scan.
    std::string FoundDevicesReport() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnNextToFittingCheck();
    void OnPage1Next();
};

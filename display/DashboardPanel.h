#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/FrequencyBandPanel.h"
#include "display/MentalStatePanel.h"
#include "display/NavigatedPanel.h"
#include "display/RawEEGPanel2.h"
#include "display/ScaleWindow.h"
#include "display/SessionRecorder.h"
#include "display/StatisticsPanel.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"
#include "manager/HBX_Manager.h"
#include "ui/HelpPanel.h"
#include "ui/ToastDisplay.h"
#include "ui/UIObject.h"

// The controller of the dashboard, the screen of a live session. It turns the live feed on and off (the state in
// which EEG is received and shown), starts and ends the session recording with it, ends it when the headband is
// lost or Bluetooth goes off and when the application pauses, keeps the elapsed-time label, resets the display
// panels between sessions, and leads back to the devices page. One per main scene (class-level `instance`); lives
// on the dashboard's animated panel, whose enabling opens the screen. Main thread only.
class DashboardPanel final : public engine::Behaviour {
public:
    static constexpr const char* kNotConnectedPopupKey{"Popup_KVnotConnected"};
    static constexpr const char* kExitPopupKey{"Popup_ExitDashboard"};
    static constexpr const char* kBrokenListenerLog{"HBX Added ConnectionBroken() listener."};
    static constexpr const char* kFailedListenerLog{"HBX Added ConnectionFailed() listener."};
    static constexpr const char* kBluetoothListenerLog{"HBX Added bluetoothTurnedOffCallback listener."};
    // The dashboard's own panel is enabled this long after the devices page starts to hide.
    static constexpr float kShowDelaySeconds{0.6F};
    // The connection state of a fully connected headband (its device ID is known).
    static constexpr int kConnected{4};

    static DashboardPanel* instance() { return instance_.get(); }

    // Scene data.
    engine::WeakRef<engine::Button> backToKVConnectionBtn;
    engine::WeakRef<engine::Button> zoomOutBtn;
    // Full-screen input blocker, shown while a panel zooms.
    engine::WeakRef<engine::GameObject> uiblocker;
    // The divider between the grid's panels, hidden while one panel is zoomed.
    engine::WeakRef<UIObject> crossDivider;
    engine::WeakRef<engine::GameObject> livefeedIsOnUI;
    engine::WeakRef<engine::GameObject> livefeedIsOffUI;
    // The devices page, shown when the dashboard is left.
    engine::WeakRef<UIObject> devicesPage;
    engine::WeakRef<engine::Text> elapsedTimeUI;
    engine::WeakRef<HelpPanel> helpPanel;
    std::vector<engine::WeakRef<engine::GameObject>> helpGuidesPanel;
    engine::WeakRef<RawEEGPanel2> rawEEGPanel;
    engine::WeakRef<FrequencyBandPanel> frequencyBandPanel;
    engine::WeakRef<MentalStatePanel> mentalStatePanel;
    engine::WeakRef<StatisticsPanel> statisticsPanel;
    // Stops a running calibration of the calibration page (the scene binds it to the page's calibration
    // panel); empty when the screen has none.
    std::function<void()> stopCalibration;
    // Without a recorder the live feed starts and stops without recording.
    engine::WeakRef<SessionRecorder> eegRecorder;
    engine::WeakRef<ToastDisplay> sessionStartedToast;
    engine::WeakRef<ToastDisplay> sessionStoppedToast;
    engine::WeakRef<engine::GameObject> exhibitBanner;
    // The dashboard's sub-pages; index 0 is the default page.
    std::vector<engine::WeakRef<NavigatedPanel>> navigatedPanels;
    engine::WeakRef<engine::Toggle> eegToggle;
    engine::WeakRef<engine::Toggle> calibrationToggle;
    // The tab of the calibration page (hidden for a first-generation headband).
    engine::WeakRef<engine::GameObject> calibrationTab;
    // The application's settings, handed in by the scene: whether sessions record raw EEG, and whether the
    // exhibit banner is shown. Unset, raw EEG is not recorded and the banner stays as built.
    std::function<bool()> canRecordRawEEG;
    std::function<bool()> showExhibitBanner;

    bool LiveFeedIsOn() const { return liveFeedIsOn; }

    void Init();
    // From the devices page: the generation's tabs, then the devices page hides and the dashboard opens.
    void GoToDashboard();
    // The animated panel's enable event: initialises once, and turns the live feed on when fully connected.
    void OnPanelEnabled();
    void ToggleEEG(bool enable);
    // The live-feed button: off when the manager streams EEG, else on.
    void ToggleEEG();
    // The application pauses: a running recording is finished within the call.
    void ForceStopSession();
    // Used by the zoomable panels: the zoom-out button replaces the back button while `enable` holds.
    void SetZoomOutBtn(bool enable, ScaleWindow& scaleWindow);
    void SwitchLiveFeedTo(bool isOn);
    // The recorder finished saving.
    void DoneSaving();
    void ResetAllPanels();
    // Called every fixed step by the recorder with the session's whole seconds.
    void UpdateElapsedTimeUI(std::int64_t secs);
    // The back button: asks before leaving.
    void ShieldBackToKelvaraConnection();
    void BackToKelvaraConnection();

    // The calibration tab is shown for a second-generation headband; for a first-generation one it is hidden and
    // a selected calibration page gives way to the EEG page.
    void ShowTabsForGeneration();

    // "00 : 01 : 05" for 65 seconds.
    static std::string ElapsedText(std::int64_t secs);
    // The page shown: the index in `navigatedPanels` of the focused page, -1 when none is.
    int ShownPage() const;
    // The zoomed panel's object name, empty while no panel is zoomed.
    std::string ZoomedPanel() const;

    // The driver's state fields of the dashboard.
    static constexpr const char* kStateLiveFeed{"liveFeedIsOn"};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    bool RecorderRecording() const;
    void EnterFirstPage();
    void SubscribeManager();
    void UnsubscribeManager();
    void OnConnectionBroken();
    void OnConnectionFailed();
    void OnBluetoothTurnedOff();

    static engine::WeakRef<DashboardPanel> instance_;

    bool liveFeedIsOn{false};
    engine::WeakRef<HBX_Manager> manager_;
    engine::WeakRef<SessionRecorder> savingSubscribed_;
    engine::WeakRef<ScaleWindow> zoomedWindow_;
    engine::EventToken brokenToken_;
    engine::EventToken failedToken_;
    engine::EventToken bluetoothToken_;
    std::int64_t shownSeconds_{-1};
    bool initialised_{false};
    bool enterPending_{false};
};

#include "display/DashboardPanel.h"

#include "engine/core/BoundMethod.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/gui/Input.h"
#include "engine/gui/KeyCode.h"
#include "ui/PopUpPanel.h"
#include "ui/UITaskHost.h"

engine::WeakRef<DashboardPanel> DashboardPanel::instance_;

namespace {

void AppendTwoDigits(std::string& out, std::int64_t value) {
    if (value < 10) {
        out += '0';
    }
    // Hours grow past 99 as they must; the digits are written from the most significant.
    std::array<char, 20> digits{};
    std::size_t count{0};
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) {
        out += digits[--count];
    }
}

void SetShown(const engine::WeakRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.get()) {
        target->SetActive(shown);
    }
}

void SetShown(const engine::WeakRef<engine::Button>& button, bool shown) {
    if (engine::Button* target = button.get()) {
        target->gameObject().SetActive(shown);
    }
}

bool IsShown(const engine::WeakRef<engine::Button>& button) {
    const engine::Button* target{button.get()};
    return target != nullptr && target->gameObject().activeInHierarchy();
}

}  // namespace

std::string DashboardPanel::ElapsedText(std::int64_t secs) {
    // Twelve characters until the hundredth hour: the text stays within the string's own buffer, so the label
    // changes once a second without touching the heap.
    std::string text;
    if (secs < 0) {
        secs = 0;
    }
    AppendTwoDigits(text, secs / 3600);
    text += " : ";
    AppendTwoDigits(text, (secs / 60) % 60);
    text += " : ";
    AppendTwoDigits(text, secs % 60);
    return text;
}

void DashboardPanel::Awake() {
    // The panels and the recorder ask for the dashboard before its first opening has run Init.
    if (instance_.get() == nullptr) {
        Init();
    }
}

void DashboardPanel::Init() {
    instance_ = this;
    liveFeedIsOn = false;
    SubscribeManager();
    if (SessionRecorder* recorder = eegRecorder.get(); recorder != nullptr && savingSubscribed_.get() != recorder) {
        recorder->OnRecordSaveFinished += engine::Bind(this, &DashboardPanel::DoneSaving);
        savingSubscribed_ = recorder;
    }
    if (engine::GameObject* banner = exhibitBanner.get(); banner != nullptr && showExhibitBanner) {
        banner->SetActive(showExhibitBanner());
    }
    SetShown(uiblocker, false);
    initialised_ = true;
}

void DashboardPanel::SubscribeManager() {
    HBX_Manager* manager{HBX_Manager::instance()};
    if (manager == nullptr || manager_.get() == manager) {
        return;
    }
    UnsubscribeManager();
    manager_ = manager;
    // Removed in OnDestroy, so the manager (which outlives every scene) never calls a destroyed dashboard.
    brokenToken_ = manager->connectionBrokenCallback.Add(engine::Bind(this, &DashboardPanel::OnConnectionBroken));
    failedToken_ = manager->connectionFailedCallback.Add(engine::Bind(this, &DashboardPanel::OnConnectionFailed));
    bluetoothToken_ =
        manager->bluetoothTurnedOffCallback.Add(engine::Bind(this, &DashboardPanel::OnBluetoothTurnedOff));
}

void DashboardPanel::UnsubscribeManager() {
    if (HBX_Manager* manager = manager_.get()) {
        manager->connectionBrokenCallback.Remove(brokenToken_);
        manager->connectionFailedCallback.Remove(failedToken_);
        manager->bluetoothTurnedOffCallback.Remove(bluetoothToken_);
    }
    manager_.reset();
    brokenToken_ = {};
    failedToken_ = {};
    bluetoothToken_ = {};
}

void DashboardPanel::OnConnectionBroken() {
    engine::Log::Info(kBrokenListenerLog);
    ToggleEEG(false);
}

void DashboardPanel::OnConnectionFailed() {
    engine::Log::Info(kFailedListenerLog);
    ToggleEEG(false);
}

void DashboardPanel::OnBluetoothTurnedOff() {
    engine::Log::Info(kBluetoothListenerLog);
    ToggleEEG(false);
}

void DashboardPanel::OnDestroy() {
    UnsubscribeManager();
    if (SessionRecorder* recorder = savingSubscribed_.get()) {
        recorder->OnRecordSaveFinished -= engine::Bind(this, &DashboardPanel::DoneSaving);
    }
    savingSubscribed_.reset();
    if (instance_.get() == this) {
        instance_.reset();
    }
}

void DashboardPanel::OnEnable() {
    OnPanelEnabled();
    // The pages and their tabs are enabled after this component: their toggles join the tab group then, and a
    // tab shown or turned on before would be taken for the group's first. The first page is chosen in the next
    // Update, before anything is drawn.
    enterPending_ = true;
}

void DashboardPanel::EnterFirstPage() {
    enterPending_ = false;
    // The generation's tabs also when the dashboard is opened without GoToDashboard (the saved card's button).
    ShowTabsForGeneration();
    if (!navigatedPanels.empty()) {
        if (NavigatedPanel* first = navigatedPanels.front().get()) {
            if (engine::Toggle* toggle = first->toggle.get()) {
                toggle->SetIsOn(true);
            }
        }
    }
}

void DashboardPanel::OnPanelEnabled() {
    if (instance_.get() == nullptr) {
        Init();
    }
    SubscribeManager();
    HBX_Manager* manager{manager_.get()};
    if (manager != nullptr && manager->GetConnectionState() == kConnected) {
        ToggleEEG(true);
    }
}

void DashboardPanel::OnDisable() {
    ToggleEEG(false);
    if (ScaleWindow* zoomed = zoomedWindow_.get()) {
        zoomed->SnapToNormal();
    }
    for (std::size_t i = 1; i < navigatedPanels.size(); ++i) {
        if (NavigatedPanel* page = navigatedPanels[i].get()) {
            page->FocusPanel(false);
        }
    }
    // A session that is still being saved reads the start time and the averages of the panels while it writes
    // its summary; DoneSaving resets them once the file is complete.
    const SessionRecorder* recorder{eegRecorder.get()};
    const bool saving{recorder != nullptr && recorder->IsSaving()};
    if (!RecorderRecording() && !saving) {
        ResetAllPanels();
    }
}

bool DashboardPanel::RecorderRecording() const {
    const SessionRecorder* recorder{eegRecorder.get()};
    return recorder != nullptr && recorder->GetRecording();
}

void DashboardPanel::ToggleEEG() {
    const HBX_Manager* manager{manager_.get() != nullptr ? manager_.get() : HBX_Manager::instance()};
    ToggleEEG(!(manager != nullptr && manager->GetReceiveEEGState()));
}

void DashboardPanel::ToggleEEG(bool enable) {
    HBX_Manager* manager{manager_.get() != nullptr ? manager_.get() : HBX_Manager::instance()};
    if (enable) {
        if (liveFeedIsOn) {
            return;
        }
        if (manager == nullptr || manager->GetConnectionState() != kConnected) {
            if (PopUpPanel* popUp = PopUpPanel::instance()) {
                popUp->ShowPopUp_OneButton({}, kNotConnectedPopupKey, {}, true, false);
            }
            BackToKelvaraConnection();
            return;
        }
        if (!RecorderRecording()) {
            if (SessionRecorder* recorder = eegRecorder.get()) {
                recorder->StartRecording(canRecordRawEEG && canRecordRawEEG());
            }
            ResetAllPanels();
        }
    } else {
        if (!liveFeedIsOn) {
            return;
        }
        if (RecorderRecording()) {
            if (StatisticsPanel* statistics = statisticsPanel.get()) {
                statistics->UpdateStatisticsPanel();
            }
            eegRecorder->EndRecording(false);
        }
    }
    if (manager != nullptr) {
        manager->SetReceiveEEG(enable);
    }
    SwitchLiveFeedTo(enable);
}

void DashboardPanel::SwitchLiveFeedTo(bool isOn) {
    SetShown(livefeedIsOnUI, isOn);
    SetShown(livefeedIsOffUI, !isOn);
    liveFeedIsOn = isOn;
    if (ToastDisplay* toast = (isOn ? sessionStartedToast : sessionStoppedToast).get()) {
        // While the dashboard is being closed an object activated now wakes only after that walk, too late for
        // the toast's fade to start; the ways out of the dashboard end the live feed before they close it.
        if (isActiveAndEnabled()) {
            toast->Show();
        }
    }
    HBX_Manager* manager{manager_.get() != nullptr ? manager_.get() : HBX_Manager::instance()};
    if (manager != nullptr) {
        manager->SetReceiveEEG(isOn);
    }
}

void DashboardPanel::ForceStopSession() {
    if (RecorderRecording()) {
        if (StatisticsPanel* statistics = statisticsPanel.get()) {
            statistics->UpdateStatisticsPanel();
        }
        eegRecorder->EndRecording(true);
        SwitchLiveFeedTo(false);
    } else if (liveFeedIsOn) {
        // Without a recording the feed still stops with the EEG, so the indicator never says LIVE over a
        // stream that no longer comes.
        SwitchLiveFeedTo(false);
    }
    HBX_Manager* manager{manager_.get() != nullptr ? manager_.get() : HBX_Manager::instance()};
    if (manager != nullptr) {
        manager->SetReceiveEEG(false);
    }
}

void DashboardPanel::OnApplicationPause(bool paused) {
    // A closed dashboard has no session to end, and the screen that is open may stream EEG of its own.
    if (paused && (isActiveAndEnabled() || liveFeedIsOn || RecorderRecording())) {
        ForceStopSession();
    }
}

void DashboardPanel::SetZoomOutBtn(bool enable, ScaleWindow& scaleWindow) {
    SetShown(backToKVConnectionBtn, !enable);
    SetShown(zoomOutBtn, enable);
    if (engine::Button* tap = scaleWindow.tapReceiver.get()) {
        tap->SetEnabled(!enable);
    }
    if (UIObject* divider = crossDivider.get()) {
        if (enable) {
            divider->SetActive(false);
        } else if (!divider->gameObject().activeSelf()) {
            divider->SetActive(true);
        }
    }
    if (enable) {
        zoomedWindow_ = &scaleWindow;
        if (engine::Button* button = zoomOutBtn.get()) {
            button->onClick.RemoveAllListeners();
            const engine::WeakRef<ScaleWindow> window{&scaleWindow};
            button->onClick.AddListener([window] {
                if (ScaleWindow* target = window.get()) {
                    target->ScaleWindowOnTap();
                }
            });
        }
    } else if (zoomedWindow_.get() == &scaleWindow) {
        zoomedWindow_.reset();
    }
}

void DashboardPanel::DoneSaving() {
    if (!gameObject().activeInHierarchy()) {
        ResetAllPanels();
    }
}

void DashboardPanel::ResetAllPanels() {
    UpdateElapsedTimeUI(0);
    if (RawEEGPanel2* raw = rawEEGPanel.get()) {
        raw->ResetGraphs();
    }
    if (MentalStatePanel* mental = mentalStatePanel.get()) {
        mental->ResetGraphs();
    }
    if (FrequencyBandPanel* bands = frequencyBandPanel.get()) {
        bands->ResetGraphs();
    }
    if (StatisticsPanel* statistics = statisticsPanel.get()) {
        statistics->ResetPanel();
    }
}

void DashboardPanel::UpdateElapsedTimeUI(std::int64_t secs) {
    engine::Text* label{elapsedTimeUI.get()};
    if (label == nullptr || (shownSeconds_ == secs && !label->text().empty())) {
        return;
    }
    shownSeconds_ = secs;
    label->SetText(ElapsedText(secs));
}

void DashboardPanel::ShieldBackToKelvaraConnection() {
    PopUpPanel* popUp{PopUpPanel::instance()};
    if (popUp == nullptr) {
        BackToKelvaraConnection();
        return;
    }
    const engine::WeakRef<DashboardPanel> self{this};
    popUp->ShowPopUp_TwoButtons(
        {}, kExitPopupKey,
        [self] {
            if (DashboardPanel* dashboard = self.get()) {
                dashboard->BackToKelvaraConnection();
            }
        },
        [] {
            if (PopUpPanel* shown = PopUpPanel::instance()) {
                shown->HidePopUp();
            }
        },
        true, false);
}

void DashboardPanel::BackToKelvaraConnection() {
    if (HelpPanel* help = helpPanel.get()) {
        help->SetPage(0);
        help->TogglePanel(false);
    }
    for (const engine::WeakRef<engine::GameObject>& guide : helpGuidesPanel) {
        if (engine::GameObject* shown = guide.get(); shown != nullptr && shown->activeSelf()) {
            shown->SetActive(false);
        }
    }
    if (RawEEGPanel2* raw = rawEEGPanel.get()) {
        raw->SimulatePressToggleImpedance(false);
    }
    if (stopCalibration) {
        stopCalibration();
    }
    if (UIObject* page = devicesPage.get()) {
        page->SetActive(true);
    }
    // Ended here rather than by the deactivation, so that the "session saved" toast can still start.
    ToggleEEG(false);
    gameObject().SetActive(false);
}

void DashboardPanel::ShowTabsForGeneration() {
    const HBX_Manager* manager{manager_.get() != nullptr ? manager_.get() : HBX_Manager::instance()};
    const bool secondGeneration{manager != nullptr && manager->GetConnectedKVVersion().find('2') != std::string::npos};
    if (secondGeneration) {
        SetShown(calibrationTab, true);
        return;
    }
    engine::Toggle* calibration{calibrationToggle.get()};
    if (calibration != nullptr && calibration->isOn()) {
        if (engine::Toggle* eeg = eegToggle.get()) {
            eeg->SetIsOnWithoutNotify(true);
            eeg->onValueChanged.Invoke(true);
        }
    }
    SetShown(calibrationTab, false);
}

void DashboardPanel::GoToDashboard() {
    ShowTabsForGeneration();
    if (UIObject* page = devicesPage.get()) {
        page->SetActive(false);
    }
    if (UIObject* own = gameObject().GetComponent<UIObject>()) {
        own->DelayEnable(kShowDelaySeconds);
    } else {
        gameObject().SetActive(true);
    }
}

void DashboardPanel::Update() {
    if (enterPending_) {
        EnterFirstPage();
    }
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        return;
    }
    // A pop-up takes the back key for itself.
    if (const PopUpPanel* popUp = PopUpPanel::instance(); popUp != nullptr && popUp->GetPopupStatus()) {
        return;
    }
    if (IsShown(backToKVConnectionBtn)) {
        backToKVConnectionBtn->Press();
    } else if (engine::Button* zoomOut = zoomOutBtn.get()) {
        zoomOut->Press();
    }
}

int DashboardPanel::ShownPage() const {
    for (std::size_t i = 0; i < navigatedPanels.size(); ++i) {
        if (const NavigatedPanel* page = navigatedPanels[i].get(); page != nullptr && page->IsFocused()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string DashboardPanel::ZoomedPanel() const {
    const ScaleWindow* window{zoomedWindow_.get()};
    return window != nullptr ? window->gameObject().name() : std::string{};
}

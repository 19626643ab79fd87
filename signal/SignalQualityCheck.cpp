#include "signal/SignalQualityCheck.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/TaskWaits.h"
#include "localization/LocalizedLabel.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "runtime/Format.h"
#include "runtime/MathF.h"
#include "runtime/NumberFormat.h"
#include "runtime/Strings.h"
#include "ui/PopUpPanel.h"
#include "ui/UIObject.h"

namespace {
using Instance = engine::Singleton<SignalQualityCheck>;

// A panel that carries an animated panel plays its transitions; any other object is switched at once.
void Show(engine::GameObject* object, bool shown) {
    if (object == nullptr) {
        return;
    }
    if (auto* panel = object->GetComponent<UIObject>()) {
        if (shown != object->activeSelf() || panel->isTransitioning) {
            panel->SetActive(shown);
        }
        return;
    }
    object->SetActive(shown);
}

bool Showing(const engine::WeakRef<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

template <class T>
bool Showing(const engine::WeakRef<T>& part) {
    return part && part->gameObject().activeInHierarchy();
}

template <class T>
void ShowPart(const engine::WeakRef<T>& part, bool shown) {
    if (T* p = part.get()) {
        p->gameObject().SetActive(shown);
    }
}

void SetAlpha(const engine::WeakRef<engine::CanvasGroup>& group, float alpha) {
    if (engine::CanvasGroup* g = group.get()) {
        g->alpha = alpha;
    }
}

void SetText(const engine::WeakRef<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) {
        t->SetText(std::move(value));
    }
}

std::string Localized(std::string_view key) {
    if (const TextHandler* handler = TextHandler::instance()) {
        return handler->GetLocalizedText(std::string{key});
    }
    return std::string{key};
}

// A text that carries a localized label takes the key, so that it keeps following the language and its font.
void SetLocalized(const engine::WeakRef<engine::Text>& text, std::string_view key) {
    engine::Text* t{text.get()};
    if (t == nullptr) {
        return;
    }
    if (auto* label = t->gameObject().GetComponent<LocalizedLabel>()) {
        label->SetKey(std::string{key});
        return;
    }
    t->SetText(Localized(key));
}

int WholeNumber(float value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -1.0e9F, 1.0e9F));
}

// The simulation's readings: the first electrode wanders over a wide range, the others stay put.
std::array<float, SignalQualityCheck::kChannels> SimulatedImpedances() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> first{50000, 999999};
    return {static_cast<float>(first(random)), 220000.0F, 330000.0F, 4000.0F};
}
}  // namespace

const char* SignalQualityCheck::PopupName(Popup popup) {
    switch (popup) {
        case Popup::PleaseWait:
            return "pleaseWait";
        case Popup::ContactCheck:
            return "contactCheck";
        case Popup::ContactUs:
            return "contactUs";
        case Popup::SignalQuality:
            return "signalQuality";
        case Popup::None:
            break;
    }
    return "none";
}

SignalQualityCheck* SignalQualityCheck::instance() { return Instance::instance(); }

void SignalQualityCheck::Awake() { Instance::Set(this); }

void SignalQualityCheck::Start() {
    if (!enableSignalQualityCheck) {
        return;
    }
    AddListeners();
    for (const auto& text : ohmsValues) {
        ShowPart(text, showOhmsValue);
    }
    if (engine::Image* good = goodQualityRef.get()) {
        good->color = greenColor;
    }
    if (engine::Image* bad = badQualityRef.get()) {
        bad->color = redColor;
    }
}

void SignalQualityCheck::OnDestroy() {
    RemoveListeners();
    Instance::Release(this);
}

void SignalQualityCheck::AddListeners() {
    if (engine::Button* next = nextButton.get()) {
        next->onClick.AddListener(engine::Bind(this, &SignalQualityCheck::OnNext));
    }
    if (engine::Button* done = doneButton.get()) {
        done->onClick.AddListener(engine::Bind(this, &SignalQualityCheck::ClickDoneButton));
    }
    if (engine::Button* proceed = proceedButton.get()) {
        proceed->onClick.AddListener(engine::Bind(this, &SignalQualityCheck::ClickAdviceProceed));
    }
    if (engine::Button* ok = okButton.get()) {
        ok->onClick.AddListener(engine::Bind(this, &SignalQualityCheck::ClickAdviceOk));
    }
    if (engine::Button* retry = retryButton.get()) {
        retry->onClick.AddListener(engine::Bind(this, &SignalQualityCheck::ClickAdviceRetry));
    }
    if (engine::Button* back = backButton_main.get()) {
        back->onClick.AddListener(engine::Bind(this, &SignalQualityCheck::OnBackMain));
    }
    if (engine::Button* back = backButton_graph.get()) {
        back->onClick.AddListener(engine::Bind(this, &SignalQualityCheck::OnBackGraph));
    }
    manager_ = HBX_Manager::instance();
    if (HBX_Manager* manager = manager_.get()) {
        brokenToken_ = manager->connectionBrokenCallback.Add([this] { OnConnectionLost(); });
        failedToken_ = manager->connectionFailedCallback.Add([this] { OnConnectionLost(); });
        bluetoothToken_ = manager->bluetoothTurnedOffCallback.Add([this] { OnConnectionLost(); });
        ackToken_ = manager->onCommandAcknowledged.Add([this](const std::string& ack) { OnCommandAcknowledged(ack); });
        // An acknowledgement heard before this screen existed (the headband's "START") counts as heard here.
        if (!manager->GetLastAcknowledgedCommand().empty()) {
            const bool received{commandReceived};
            OnCommandAcknowledged(manager->GetLastAcknowledgedCommand());
            commandReceived = received;
        }
    }
    listening_ = true;
}

// The listeners capture `this`; they are removed here, before the component goes.
void SignalQualityCheck::RemoveListeners() {
    if (!listening_) {
        return;
    }
    listening_ = false;
    if (engine::Button* next = nextButton.get()) {
        next->onClick.RemoveListener(engine::Bind(this, &SignalQualityCheck::OnNext));
    }
    if (engine::Button* done = doneButton.get()) {
        done->onClick.RemoveListener(engine::Bind(this, &SignalQualityCheck::ClickDoneButton));
    }
    if (engine::Button* proceed = proceedButton.get()) {
        proceed->onClick.RemoveListener(engine::Bind(this, &SignalQualityCheck::ClickAdviceProceed));
    }
    if (engine::Button* ok = okButton.get()) {
        ok->onClick.RemoveListener(engine::Bind(this, &SignalQualityCheck::ClickAdviceOk));
    }
    if (engine::Button* retry = retryButton.get()) {
        retry->onClick.RemoveListener(engine::Bind(this, &SignalQualityCheck::ClickAdviceRetry));
    }
    if (engine::Button* back = backButton_main.get()) {
        back->onClick.RemoveListener(engine::Bind(this, &SignalQualityCheck::OnBackMain));
    }
    if (engine::Button* back = backButton_graph.get()) {
        back->onClick.RemoveListener(engine::Bind(this, &SignalQualityCheck::OnBackGraph));
    }
    if (HBX_Manager* manager = manager_.get()) {
        manager->connectionBrokenCallback.Remove(brokenToken_);
        manager->connectionFailedCallback.Remove(failedToken_);
        manager->bluetoothTurnedOffCallback.Remove(bluetoothToken_);
        manager->onCommandAcknowledged.Remove(ackToken_);
    }
}

// --- Listeners ---------------------------------------------------------------------------

void SignalQualityCheck::OnNext() {
    ToggleSignalQualityCheckPanel(true);
    onNextButtonClicked.Invoke();
}

void SignalQualityCheck::OnBackMain() {
    if (HBX_Manager* manager = manager_.get()) {
        manager->DisconnectKV();
    }
    CloseCheck();
    onBackButton_MainClicked.Invoke();
}

void SignalQualityCheck::OnBackGraph() {
    if (HBX_Manager* manager = manager_.get()) {
        manager->DisconnectKV();
    }
    CloseCheck();
    onBackButton_GraphClicked.Invoke();
}

void SignalQualityCheck::OnConnectionLost() { CloseCheck(); }

// The check closes and nothing of it is left waiting for the headband: a lead-off switch or a leave in progress
// would otherwise finish against a band connected later.
void SignalQualityCheck::CloseCheck() {
    qualityPanel_.Stop();
    leave_.Stop();
    sending_.Stop();
    acknowledgementTimer_.Stop();
    ToggleSensorContactCheckPanel(false);
    CloseAllPopups();
}

void SignalQualityCheck::OnCommandAcknowledged(const std::string& ack) {
    acknowledgedCommand = runtime::Replace(runtime::Replace(ack, "_ACK", ""), "_", "");
    commandReceived = true;
}

// --- Commands ------------------------------------------------------------------------------

void SignalQualityCheck::SendCommand(const std::string& command) {
    if (!isActiveAndEnabled()) {
        return;
    }
    sending_.Start(*this, SendingTask(command));
}

engine::Task SignalQualityCheck::SendingTask(std::string command) {
    while (true) {
        if (HBX_Manager* manager = manager_.get()) {
            manager->sendCommand(command);
        }
        sentCommand = runtime::Replace(command, "_", "");
        acknowledgementTimer_.Start(*this, AcknowledgementTimer());
        co_await engine::Until([this] { return commandReceived || receiveCommandFailed; });
        if (!receiveCommandFailed) {
            co_return;
        }
    }
}

engine::Task SignalQualityCheck::AcknowledgementTimer() {
    receiveCommandFailed = false;
    co_await engine::Seconds(kResendSeconds);
    if (!commandReceived) {
        receiveCommandFailed = true;
    }
}

// --- Queries ---------------------------------------------------------------------------------

bool SignalQualityCheck::IsKVConnected() const {
    HBX_Manager* manager{manager_.get()};
    return manager != nullptr && manager->GetConnectionState() == 4;
}

bool SignalQualityCheck::IsAllGreenSignals() const {
    const HBX_Manager* manager{manager_.get()};
    if (manager == nullptr) {
        return false;
    }
    for (int i{0}; i < kChannels; ++i) {
        if (!manager->GetChannelStatus(i)) {
            return false;
        }
    }
    return true;
}

bool SignalQualityCheck::IsAtLeastOneRedSignal() const { return !IsAllGreenSignals(); }

bool SignalQualityCheck::IsSignalValid(int index) const {
    const HBX_Manager* manager{manager_.get()};
    return manager != nullptr && manager->GetChannelStatus(index) && manager->GetAccel(1) >= 0.0F;
}

bool SignalQualityCheck::IsImpedanceInRange(float ohms) const {
    const float kilohms{ohms / 1000.0F};
    return impedanceLowerLimit <= kilohms && kilohms <= impedanceUpperLimit;
}

std::string SignalQualityCheck::OhmsText(float ohms) {
    if (!std::isfinite(ohms)) {
        return "-";
    }
    return runtime::ToString(runtime::Mathf::Round(ohms / 1000.0F));
}

SignalQualityCheck::Stage SignalQualityCheck::ActiveStage() const {
    if (!isSignalQualityCheckActive_) {
        return Stage::None;
    }
    return Showing(signalQualityCheckPanel) ? Stage::Impedance : Stage::Contact;
}

SignalQualityCheck::Popup SignalQualityCheck::ShownPopup() const {
    if (Showing(signalQualityCheckPopup)) {
        return Popup::SignalQuality;
    }
    if (Showing(contactUsPopup)) {
        return Popup::ContactUs;
    }
    if (Showing(contactCheckPopup)) {
        return Popup::ContactCheck;
    }
    if (Showing(pleaseWaitPopup)) {
        return Popup::PleaseWait;
    }
    return Popup::None;
}

bool SignalQualityCheck::AdvicePopupShowing() const {
    return Showing(contactCheckPopup) || Showing(contactUsPopup) || Showing(signalQualityCheckPopup);
}

void SignalQualityCheck::CloseAllPopups() {
    Show(contactCheckPopup.get(), false);
    Show(contactUsPopup.get(), false);
    Show(signalQualityCheckPopup.get(), false);
    Show(pleaseWaitPopup.get(), false);
}

void SignalQualityCheck::Rebuild(engine::GameObject* layout) {
    if (layout == nullptr || !isActiveAndEnabled()) {
        return;
    }
    rebuild_.Start(*this, RebuildTask(layout));
}

engine::Task SignalQualityCheck::RebuildTask(engine::WeakRef<engine::GameObject> layout) {
    if (engine::GameObject* object = layout.get()) {
        object->SetActive(false);
    }
    co_await engine::NextFrame();
    if (engine::GameObject* object = layout.get()) {
        object->SetActive(true);
    }
}

// --- The contact stage ---------------------------------------------------------------------

void SignalQualityCheck::ToggleSensorContactCheckPanel(bool status) {
    if (!enableSignalQualityCheck || !isActiveAndEnabled()) {
        return;
    }
    contactPanel_.Start(*this, ContactPanelTask(status));
}

engine::Task SignalQualityCheck::ContactPanelTask(bool status) {
    isSignalQualityCheckActive_ = status;
    SetAlpha(sensorContact_kvImage, status ? 0.0F : 1.0F);
    Show(sensorContactCheckPanel.get(), status);
    Show(signalQualityCheckPanel.get(), false);
    if (!status) {
        co_return;
    }
    contactDisplay_.Stop();
    contactStability_.Stop();
    impedanceDisplay_.Stop();
    impedanceStability_.Stop();
    Show(pleaseWaitPopup.get(), true);
    commandReceived = false;
    co_await engine::Until([this] { return !acknowledgedCommand.empty(); });
    if (runtime::Contains(runtime::ToLowerInvariant(acknowledgedCommand), "start")) {
        SendCommand(std::string{kDCLeadOff});
    } else {
        commandReceived = true;
    }
    co_await engine::Until([this] { return commandReceived; });
    co_await engine::Seconds(kSettleSeconds);
    Show(pleaseWaitPopup.get(), false);
    SetAlpha(sensorContact_kvImage, 1.0F);
    contactDisplay_.Start(*this, ContactDisplayTask());
    contactStability_.Start(*this, ContactStabilityTask());
    Rebuild(sensorContactCheckLayout.get());
}

void SignalQualityCheck::Paint(engine::Image* image, const engine::Color& color, const engine::Sprite& sprite) {
    if (image == nullptr) {
        return;
    }
    image->color = color;
    if (sprite) {
        image->sprite = sprite;
    }
}

void SignalQualityCheck::PaintContact() {
    HBX_Manager* manager{manager_.get()};
    const bool connected{IsKVConnected()};
    const bool ppgGood{manager != nullptr && manager->GetPPGStatus()};
    for (int i{0}; i < kChannels; ++i) {
        const auto index{static_cast<std::size_t>(i)};
        engine::Image* mark{signals[index].get()};
        if (!connected) {
            shownGood_[index] = false;
            Paint(mark, darkGreyColor, idleSignalSprite);
            continue;
        }
        shownGood_[index] = IsSignalValid(i);
        Paint(mark, shownGood_[index] ? greenColor : redColor, shownGood_[index] ? goodSignalSprite : badSignalSprite);
    }
    if (!connected) {
        Paint(ppg.get(), darkGreyColor, idleSignalSprite);
    } else {
        Paint(ppg.get(), ppgGood ? greenColor : redColor, ppgGood ? goodSignalSprite : badSignalSprite);
    }
    if (ppgGood) {
        SetText(heartRateValue, runtime::Format("{0}", manager->GetHeartRate()));
        SetText(oxygenLevelValue, runtime::Format("{0}%", manager->GetSPO2()));
    } else {
        SetText(heartRateValue, "-");
        SetText(oxygenLevelValue, "-");
    }
}

engine::Task SignalQualityCheck::ContactDisplayTask() {
    while (true) {
        if (Showing(sensorContactCheckPanel)) {
            PaintContact();
        }
        co_await engine::NextFrame();
    }
}

engine::Task SignalQualityCheck::ContactStabilityTask() {
    goodTicks_ = 0;
    ticks_ = 0;
    repeats_ = 0;
    countingStage_ = Stage::Contact;
    const int tickLimit{WholeNumber(contactCheckPopupThreshold)};
    const int repeatLimit{WholeNumber(contactUsPopupThreshold)};
    CloseAllPopups();
    while (true) {
        while (!Showing(sensorContactCheckPanel) || AdvicePopupShowing()) {
            co_await engine::NextFrame();
        }
        ++ticks_;
        const HBX_Manager* manager{manager_.get()};
        const bool good{IsKVConnected() && IsAllGreenSignals() && manager != nullptr && manager->GetPPGStatus()};
        goodTicks_ = good ? goodTicks_ + 1 : 0;
        ShowPart(nextButton, static_cast<float>(goodTicks_) >= stableCheckThreshold);
        if (ticks_ >= tickLimit) {
            goodTicks_ = 0;
            ShowPart(nextButton, false);
            engine::GameObject* chosen{nullptr};
            if (repeats_ <= repeatLimit - 1) {
                ++repeats_;
                chosen = contactCheckPopup.get();
            } else {
                repeats_ = 0;
                chosen = contactUsPopup.get();
            }
            ticks_ = 0;
            CloseAllPopups();
            Show(chosen, true);
        }
        co_await engine::Seconds(1.0);
        co_await engine::NextFrame();
    }
}

// --- The impedance stage -------------------------------------------------------------------

void SignalQualityCheck::ToggleSignalQualityCheckPanel(bool status) {
    if (!enableSignalQualityCheck || !isActiveAndEnabled()) {
        return;
    }
    qualityPanel_.Start(*this, QualityPanelTask(status));
}

engine::Task SignalQualityCheck::QualityPanelTask(bool status) {
    contactStability_.Stop();
    impedanceDisplay_.Stop();
    impedanceStability_.Stop();
    SetAlpha(signalQuality_kvImage, 0.0F);
    HBX_Manager* manager{manager_.get()};
    engine::GameObject* layout{nullptr};
    if (status) {
        if (!isEditor) {
            Show(pleaseWaitPopup.get(), true);
            if (manager != nullptr) {
                manager->SetReceiveEEG(true);
            }
            commandReceived = false;
            SendCommand(std::string{kACLeadOff});
            co_await engine::Until([this] { return commandReceived; });
            co_await engine::Seconds(kSettleSeconds);
            Show(pleaseWaitPopup.get(), false);
        }
        SetAlpha(signalQuality_kvImage, 1.0F);
        impedanceDisplay_.Start(*this, ImpedanceDisplayTask());
        impedanceStability_.Start(*this, ImpedanceStabilityTask());
        layout = signalQualityCheckLayout.get();
    } else {
        SetAlpha(signalQuality_kvImage, 1.0F);
        if (!isEditor) {
            Show(pleaseWaitPopup.get(), true);
            manager = manager_.get();
            if (manager != nullptr) {
                manager->SetReceiveEEG(false);
            }
            commandReceived = false;
            SendCommand(std::string{kDCLeadOff});
            co_await engine::Until([this] { return commandReceived; });
            co_await engine::Seconds(kSettleSeconds);
            Show(pleaseWaitPopup.get(), false);
        }
        layout = sensorContactCheckLayout.get();
    }
    Rebuild(layout);
    if (VerifyReceivedCommand()) {
        isSignalQualityCheckActive_ = status;
        Show(sensorContactCheckPanel.get(), false);
        Show(signalQualityCheckPanel.get(), status);
    } else {
        // An acknowledgement is the band's text: the line shows its beginning only.
        constexpr std::size_t kShownCharacters{64};
        const std::string heard{acknowledgedCommand.substr(0, kShownCharacters)};
        engine::Log::Warning(runtime::Format("Signal quality check: the acknowledgement \"{0}\"{1} does not answer {2}",
                                             heard, acknowledgedCommand.size() > kShownCharacters ? "..." : "",
                                             sentCommand));
        if (PopUpPanel* popUp = PopUpPanel::instance()) {
            popUp->ShowPopUp_OneButton({}, std::string{kRequestTimeoutKey}, {}, true, false);
        }
    }
}

void SignalQualityCheck::UpdateImpedances() {
    if (isEditor) {
        impedance = SimulatedImpedances();
    } else {
        // A reading of another length counts its missing channels as out of range.
        std::vector<float> read;
        if (const HBX_Manager* manager = manager_.get()) {
            read = manager->GetEEGImpedance();
        }
        for (std::size_t i{0}; i < impedance.size(); ++i) {
            impedance[i] = i < read.size() ? read[i] : std::nanf("");
        }
    }
    bool allInRange{true};
    for (std::size_t i{0}; i < impedance.size(); ++i) {
        indicatorStatus[i] = IsImpedanceInRange(impedance[i]);
        allInRange = allInRange && indicatorStatus[i];
    }
    if (engine::GameObject* warning = middleIndicator.get()) {
        warning->SetActive(!allInRange);
    }
}

engine::Task SignalQualityCheck::ImpedanceDisplayTask() {
    while (true) {
        if (Showing(signalQualityCheckPanel)) {
            UpdateImpedances();
            for (std::size_t i{0}; i < impedance.size(); ++i) {
                const bool good{indicatorStatus[i]};
                if (engine::Image* indicator = gradientIndicators[i].get()) {
                    // Hidden and shown again so that the gradient is drawn afresh.
                    indicator->gameObject().SetActive(false);
                    indicator->gradient.enabled = true;
                    indicator->gradient.from = good ? greenGradientColor1 : redGradientColor1;
                    indicator->gradient.to = good ? greenGradientColor2 : redGradientColor2;
                    indicator->gameObject().SetActive(true);
                }
                Paint(indicatorMarks[i].get(), good ? greenColor : redColor, good ? goodSignalSprite : badSignalSprite);
                if (showOhmsValue) {
                    SetText(ohmsValues[i], OhmsText(impedance[i]));
                }
            }
        }
        co_await engine::NextFrame();
    }
}

engine::Task SignalQualityCheck::ImpedanceStabilityTask() {
    goodTicks_ = 0;
    ticks_ = 0;
    repeats_ = 0;
    countingStage_ = Stage::Impedance;
    int tickLimit{WholeNumber(stableCheckFailThreshold)};
    const int repeatLimit{WholeNumber(contactUsPopupThreshold)};
    isPopupActive_ = false;
    CloseAllPopups();
    while (true) {
        while (!Showing(signalQualityCheckPanel) || AdvicePopupShowing()) {
            co_await engine::NextFrame();
        }
        if (!Showing(doneButton)) {
            ++ticks_;
        }
        UpdateImpedances();
        bool allInRange{true};
        for (const bool inRange : indicatorStatus) {
            allInRange = allInRange && inRange;
        }
        goodTicks_ = allInRange ? goodTicks_ + 1 : 0;
        ShowPart(doneButton, static_cast<float>(goodTicks_) >= stableCheckThreshold);
        if (ticks_ >= tickLimit && !isPopupActive_) {
            goodTicks_ = 0;
            ShowPart(doneButton, false);
            const bool ordinary{repeats_ <= repeatLimit - 1};
            repeats_ = ordinary ? repeats_ + 1 : 0;
            SetLocalized(signalQualityCheckDesc, ordinary ? kAdviceKey : kLastAdviceKey);
            ShowPart(okButton, ordinary);
            ShowPart(retryButton, !ordinary);
            ShowPart(proceedButton, !ordinary);
            CloseAllPopups();
            Show(signalQualityCheckPopup.get(), true);
            isPopupActive_ = true;
            ticks_ = 0;
            tickLimit = kLaterAdviceTicks;
        }
        co_await engine::Seconds(1.0);
        co_await engine::NextFrame();
    }
}

// --- Leaving the impedance stage -------------------------------------------------------------

void SignalQualityCheck::ClickDoneButton() {
    if (isActiveAndEnabled()) {
        leave_.Start(*this, LeaveTask(false));
    }
}

void SignalQualityCheck::ClickProceedButton() {
    if (isActiveAndEnabled()) {
        leave_.Start(*this, LeaveTask(true));
    }
}

engine::Task SignalQualityCheck::LeaveTask(bool proceed) {
    const engine::TaskHandle panel{qualityPanel_.Start(*this, QualityPanelTask(false))};
    co_await panel;
    if (VerifyReceivedCommand()) {
        if (proceed) {
            onProceedButtonClicked.Invoke();
        } else {
            onDoneButtonClicked.Invoke();
        }
    }
}

void SignalQualityCheck::ClickAdviceOk() {
    Show(signalQualityCheckPopup.get(), false);
    isPopupActive_ = false;
}

void SignalQualityCheck::ClickAdviceRetry() {
    Show(signalQualityCheckPopup.get(), false);
    isPopupActive_ = false;
    if (isActiveAndEnabled() && Showing(signalQualityCheckPanel)) {
        impedanceStability_.Start(*this, ImpedanceStabilityTask());
    }
}

void SignalQualityCheck::ClickAdviceProceed() {
    Show(signalQualityCheckPopup.get(), false);
    isPopupActive_ = false;
    ClickProceedButton();
}

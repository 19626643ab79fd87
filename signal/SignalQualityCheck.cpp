/*
 * Runs the fitting check as coroutines, each in its own TaskSlot so that it can be stopped or
 * started afresh. Opening the contact panel shows the wait pop-up, waits for an acknowledgement
 * from the headband, sends the DC lead-off command if needed, then starts one loop that paints and
 * one that counts. Events and tasks meet in shared flags: OnCommandAcknowledged sets
 * commandReceived, on which the sender and the panel task wait. Start must have added the
 * listeners first, or no acknowledgement is heard. Lost connections and the back buttons end in
 * CloseCheck.
 */
#include "signal/SignalQualityCheck.h"

#include <cmath>
#include <string>

#include "engine/core/BoundMethod.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/TaskWaits.h"
#include "manager/HBX_Manager.h"
#include "runtime/Format.h"
#include "runtime/MathF.h"
#include "runtime/NumberFormat.h"
#include "runtime/Strings.h"
#include "signal/SignalQualityCheckParts.h"

namespace {
using Instance = engine::Singleton<SignalQualityCheck>;
}  // namespace

using signalcheck::SetAlpha;
using signalcheck::SetText;
using signalcheck::Show;
using signalcheck::Showing;
using signalcheck::ShowPart;
using signalcheck::WholeNumber;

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
    // A check disabled here adds no listeners and leaves manager_ empty, so the connection queries
    // answer false.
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
            // OnCommandAcknowledged also sets commandReceived, which would pass for the answer to
            // a command of this check, so the old flag is put back and only the text is kept.
            const bool received{commandReceived};
            OnCommandAcknowledged(manager->GetLastAcknowledgedCommand());
            commandReceived = received;
        }
    }
    listening_ = true;
}

// The listeners capture `this`; they are removed here, before the component goes.
void SignalQualityCheck::RemoveListeners() {
    // Covers a check that was disabled or not yet started: nothing was added, so nothing is
    // removed.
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
    // Disconnects first, then closes the check, and tells the listeners last, so they run after
    // CloseCheck has stopped its tasks.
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
    // The contact panel's slot is not stopped here because the toggle below uses it for the
    // closing task. The contact loops are left running but idle: painting needs the panel showing
    // and counting needs the active flag.
    qualityPanel_.Stop();
    leave_.Stop();
    sending_.Stop();
    acknowledgementTimer_.Stop();
    ToggleSensorContactCheckPanel(false);
    CloseAllPopups();
}

void SignalQualityCheck::OnCommandAcknowledged(const std::string& ack) {
    // The order matters: "COMMAND_DC_LEADOFF_ACK" first loses "_ACK", then "_", giving
    // "COMMANDDCLEADOFF", the form sentCommand has. Removing "_" first would leave "ACK" at the
    // end, and VerifyReceivedCommand would not match.
    acknowledgedCommand = runtime::Replace(runtime::Replace(ack, "_ACK", ""), "_", "");
    // Set for any acknowledgement, whatever command it names; the comparison by name is
    // VerifyReceivedCommand.
    commandReceived = true;
}

// --- Commands ------------------------------------------------------------------------------

void SignalQualityCheck::SendCommand(const std::string& command) {
    if (!isActiveAndEnabled()) {
        return;
    }
    // commandReceived is not cleared here. The caller does that beforehand, or the wait in
    // SendingTask ends at once on an older answer and no resend follows.
    sending_.Start(*this, SendingTask(command));
}

// Takes the string by value because the coroutine must own it across suspensions; a reference
// could outlive the caller's temporary.
engine::Task SignalQualityCheck::SendingTask(std::string command) {
    while (true) {
        if (HBX_Manager* manager = manager_.get()) {
            manager->sendCommand(command);
        }
        sentCommand = runtime::Replace(command, "_", "");
        acknowledgementTimer_.Start(*this, AcknowledgementTimer());
        // Ends on an answer or on the timer's failure. A failure goes round again, so an
        // unanswered command goes out at about 0, 3 and 6 seconds and so on, with no upper limit.
        co_await engine::Until([this] { return commandReceived || receiveCommandFailed; });
        if (!receiveCommandFailed) {
            co_return;
        }
    }
}

engine::Task SignalQualityCheck::AcknowledgementTimer() {
    // Clears the last round's failure, which would otherwise end the new wait at once and send
    // again without a pause.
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
    // Without a manager nothing counts as green, so IsAtLeastOneRedSignal answers true then.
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
    // Also needs the accelerometer value at index 1 to be zero or more; IsAllGreenSignals, used
    // for the counting, goes by channel status alone.
    return manager != nullptr && manager->GetChannelStatus(index) && manager->GetAccel(1) >= 0.0F;
}

bool SignalQualityCheck::IsImpedanceInRange(float ohms) const {
    const float kilohms{ohms / 1000.0F};
    // Both limits count as in range: with 1 and 800, readings of 1000 and 800000 ohms pass, and
    // 999 ohms (0.999) does not.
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
    // An active check counts as in the contact stage unless the impedance panel shows, so the
    // opening wait reports Contact too.
    return Showing(signalQualityCheckPanel) ? Stage::Impedance : Stage::Contact;
}

SignalQualityCheck::Popup SignalQualityCheck::ShownPopup() const {
    // The order decides if several show: the wait pop-up is reported only when no advice does.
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
    // Hidden while the headband is prepared, and shown again below once the stage is ready, or at
    // once on closing.
    SetAlpha(sensorContact_kvImage, status ? 0.0F : 1.0F);
    Show(sensorContactCheckPanel.get(), status);
    Show(signalQualityCheckPanel.get(), false);
    if (!status) {
        co_return;
    }
    // Loops from an earlier opening may still run; all four stop so that none paints, counts or
    // opens advice during the wait.
    contactDisplay_.Stop();
    contactStability_.Stop();
    impedanceDisplay_.Stop();
    impedanceStability_.Stop();
    Show(pleaseWaitPopup.get(), true);
    // Cleared before anything is sent, so that an earlier answer does not count for this opening.
    commandReceived = false;
    // Passes at once if an acknowledgement was heard earlier, including one taken over in
    // AddListeners; otherwise it waits with no time limit.
    co_await engine::Until([this] { return !acknowledgedCommand.empty(); });
    // Only a start answer leads to the DC command. After any other one nothing is sent, and the
    // flag is set by hand, since the wait below might otherwise have no answer to end it.
    if (runtime::Contains(runtime::ToLowerInvariant(acknowledgedCommand), "start")) {
        SendCommand(std::string{kDCLeadOff});
    } else {
        commandReceived = true;
    }
    co_await engine::Until([this] { return commandReceived; });
    // Leaves half a second after the answer before readings are shown and counted.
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
            // Stored as bad too, so that ChannelShownGood does not keep a value from before the
            // connection was lost.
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
    // ppgGood is true only with a manager, so the pointer needs no null check of its own here.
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
    // Read once per run, so a changed threshold takes effect at the next start of this task.
    const int tickLimit{WholeNumber(contactCheckPopupThreshold)};
    const int repeatLimit{WholeNumber(contactUsPopupThreshold)};
    CloseAllPopups();
    while (true) {
        // A closed check's panel may still be fading out: its seconds are not counted, so no advice opens over it.
        while (!isSignalQualityCheckActive_ || !Showing(sensorContactCheckPanel) || AdvicePopupShowing()) {
            co_await engine::NextFrame();
        }
        ++ticks_;
        const HBX_Manager* manager{manager_.get()};
        const bool good{IsKVConnected() && IsAllGreenSignals() && manager != nullptr && manager->GetPPGStatus()};
        // One bad second starts the run again: with a threshold of 5, the next button appears at
        // the fifth good tick in a row and goes at the first bad one.
        goodTicks_ = good ? goodTicks_ + 1 : 0;
        ShowPart(nextButton, static_cast<float>(goodTicks_) >= stableCheckThreshold);
        if (ticks_ >= tickLimit) {
            goodTicks_ = 0;
            ShowPart(nextButton, false);
            engine::GameObject* chosen{nullptr};
            // With limits of 30 and 2, the contact advice opens at counted seconds 30 and 60 and
            // the contact-us pop-up at 90, and then the cycle repeats.
            if (repeats_ <= repeatLimit - 1) {
                ++repeats_;
                chosen = contactCheckPopup.get();
            } else {
                repeats_ = 0;
                chosen = contactUsPopup.get();
            }
            ticks_ = 0;
            // Closes the others first so that one advice shows at a time; the waiting loop above
            // then holds the count until it is closed.
            CloseAllPopups();
            Show(chosen, true);
        }
        co_await engine::Seconds(1.0);
        co_await engine::NextFrame();
    }
}

/*
 * Takes the fitting check into its impedance stage and out again, and meanwhile judges whether the
 * electrodes' fit has held long enough. Outside the editor, the panel task sends the band a
 * command and waits for the acknowledgement. On the way in it then starts two loops, one painting
 * the readings at every frame and one counting passes of about a second; both refresh the same
 * impedance and indicatorStatus arrays. The counting loop offers the done button or an advice
 * popup, and leaving runs the panel task with status false before an event is raised.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "manager/HBX_Manager.h"
#include "runtime/Format.h"
#include "signal/SignalQualityCheck.h"
#include "signal/SignalQualityCheckParts.h"
#include "ui/PopUpPanel.h"

// The impedance stage of the fitting check and the ways out of it; the component and the contact stage are in
// SignalQualityCheck.cpp.

using signalcheck::SetAlpha;
using signalcheck::SetLocalized;
using signalcheck::SetText;
using signalcheck::Show;
using signalcheck::Showing;
using signalcheck::ShowPart;
using signalcheck::SimulatedImpedances;
using signalcheck::WholeNumber;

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
            // Cleared before sending, because the wait below ends on this flag: one left set by an
            // earlier command would end it at once, and clearing it afterwards could lose the new
            // answer.
            commandReceived = false;
            SendCommand(std::string{kACLeadOff});
            co_await engine::Until([this] { return commandReceived; });
            co_await engine::Seconds(kSettleSeconds);
            Show(pleaseWaitPopup.get(), false);
        }
        SetAlpha(signalQuality_kvImage, 1.0F);
        // Both loops may start before the panel is shown: they idle until signalQualityCheckPanel
        // is showing, and the counting one also until isSignalQualityCheckActive_ is set below.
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
    // The stage flag and the panels change only when the acknowledgement answers the command. With
    // status false both panels are hidden.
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

// Serves both loops. Each call reads anew, so the counting loop judges a reading of its own, not
// the one last painted.
void SignalQualityCheck::UpdateImpedances() {
    if (isEditor) {
        impedance = SimulatedImpedances();
    } else {
        // A reading of another length counts its missing channels as out of range.
        std::vector<float> read;
        if (const HBX_Manager* manager = manager_.get()) {
            read = manager->GetEEGImpedance();
        }
        // With two values read, channels 0 and 1 take them and the rest become NaN; without a
        // manager nothing is read and every channel is NaN.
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
        // Counting pauses here while the stage is inactive, its panel hidden or an advice popup
        // up; the counters keep their values meanwhile.
        while (!isSignalQualityCheckActive_ || !Showing(signalQualityCheckPanel) || AdvicePopupShowing()) {
            co_await engine::NextFrame();
        }
        // Counts only passes without the done button. Good readings do not reset it, so a fit that
        // keeps breaking off still leads to the advice.
        if (!Showing(doneButton)) {
            ++ticks_;
        }
        UpdateImpedances();
        bool allInRange{true};
        for (const bool inRange : indicatorStatus) {
            allInRange = allInRange && inRange;
        }
        // One channel out of range starts the run over. With stableCheckThreshold at 5 the button
        // appears on the fifth good pass in a row and goes again at the first bad one.
        goodTicks_ = allInRange ? goodTicks_ + 1 : 0;
        ShowPart(doneButton, static_cast<float>(goodTicks_) >= stableCheckThreshold);
        if (ticks_ >= tickLimit && !isPopupActive_) {
            goodTicks_ = 0;
            ShowPart(doneButton, false);
            // With a repeatLimit of 3, three ordinary advices take repeats_ from 0 to 3; the
            // fourth time 3 <= 2 fails, so the last advice appears with retry and proceed, and
            // repeats_ returns to 0.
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
            // Only the first advice waits for stableCheckFailThreshold; later ones follow after
            // kLaterAdviceTicks counted passes, until the task is started again.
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

// Waits for the panel task to finish, so listeners hear the event only after the panels are
// hidden. If the acknowledgement does not match, no event is raised.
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

// The counting loop gives no further advice while isPopupActive_ is set, so it is cleared here.
// The loop then goes on with repeats_ kept, moving towards the last advice.
void SignalQualityCheck::ClickAdviceOk() {
    Show(signalQualityCheckPopup.get(), false);
    isPopupActive_ = false;
}

// Unlike the OK button, this starts the counting task afresh: its counters return to zero and the
// first limit applies again.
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

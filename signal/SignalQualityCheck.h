#pragma once

// The fitting check, in two stages on one component. The contact stage shows each of the four electrodes and the
// pulse sensor as good or bad, with heart rate and SpO2, and offers its next button once the contact has been
// good for `stableCheckThreshold` counted seconds; the impedance stage switches the headband to AC lead-off, shows
// each electrode's impedance against the accepted range and offers done once all four have been in range as long.
// Both stages give advice pop-ups at fixed intervals while they do not succeed, and both pause their counting while
// one shows. The headband is switched between the lead-off modes by commands that are resent every 3 s until the
// headband acknowledges one.
//
// Lives on an object of the main scene that stays active (its panels are scene data below it); stores itself in
// `instance`. Main thread only: the manager raises its events there.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Task.h"
#include "engine/core/TaskSlot.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/Image.h"
#include "engine/gui/Sprite.h"
#include "engine/gui/Text.h"
#include "engine/render/Color.h"
#include "manager/HBX_Manager.h"

class SignalQualityCheck final : public engine::Behaviour {
public:
    static constexpr int kChannels{4};
    static constexpr std::string_view kDCLeadOff{"COMMAND_DC_LEADOFF"};
    static constexpr std::string_view kACLeadOff{"COMMAND_AC_LEADOFF"};
    static constexpr std::string_view kRequestTimeoutKey{"Popup_RequestTimeout"};
    static constexpr std::string_view kAdviceKey{"UI_SignalQualityCheckDesc"};
    static constexpr std::string_view kLastAdviceKey{"UI_SignalQualityCheckDesc2"};
    static constexpr double kResendSeconds{3.0};
    static constexpr double kSettleSeconds{0.5};
    // After the first advice of the impedance stage, the next comes after this many counted seconds.
    static constexpr int kLaterAdviceTicks{30};

    // Which of the check's own pop-ups shows.
    enum class Popup { None, PleaseWait, ContactCheck, ContactUs, SignalQuality };
    static const char* PopupName(Popup popup);

    static SignalQualityCheck* instance();

    // --- Settings (scene data) -----------------------------------------------------
    bool enableSignalQualityCheck{true};
    float stableCheckThreshold{5.0F};
    float contactCheckPopupThreshold{30.0F};
    float stableCheckFailThreshold{60.0F};
    float contactUsPopupThreshold{2.0F};
    float impedanceLowerLimit{1.0F};
    float impedanceUpperLimit{800.0F};
    bool showOhmsValue{true};
    // Simulation mode: no commands are sent and the impedances are made up.
    bool isEditor{false};

    // --- The contact stage (scene data) ----------------------------------------------
    engine::WeakRef<engine::GameObject> sensorContactCheckPanel;
    engine::WeakRef<engine::GameObject> sensorContactCheckLayout;
    engine::WeakRef<engine::CanvasGroup> sensorContact_kvImage;
    // Channel order: 0 Right, 1 Center-Right, 2 Center-Left, 3 Left.
    std::array<engine::WeakRef<engine::Image>, kChannels> signals;
    engine::WeakRef<engine::Image> ppg;
    engine::WeakRef<engine::Text> heartRateValue;
    engine::WeakRef<engine::Text> oxygenLevelValue;
    engine::WeakRef<engine::Button> nextButton;
    engine::WeakRef<engine::Button> backButton_main;
    engine::WeakRef<engine::GameObject> contactCheckPopup;
    engine::WeakRef<engine::GameObject> contactUsPopup;
    engine::WeakRef<engine::GameObject> signalQualityCheckPopup;
    engine::WeakRef<engine::GameObject> pleaseWaitPopup;
    engine::Color greenColor{engine::Color::green};
    engine::Color redColor{engine::Color::red};
    engine::Color darkGreyColor{engine::Color::FromRgba8(64, 64, 64)};
    engine::WeakRef<engine::Image> goodQualityRef;
    engine::WeakRef<engine::Image> badQualityRef;
    // So that a mark is not told by its colour alone: the pictures of a good, a bad and an unknown contact (a
    // filled check, a ring with a cross, a plain ring). Empty ones leave the picture alone.
    engine::Sprite goodSignalSprite;
    engine::Sprite badSignalSprite;
    engine::Sprite idleSignalSprite;

    // --- The impedance stage (scene data) --------------------------------------------
    engine::WeakRef<engine::GameObject> signalQualityCheckPanel;
    engine::WeakRef<engine::GameObject> signalQualityCheckLayout;
    engine::WeakRef<engine::CanvasGroup> signalQuality_kvImage;
    // The warning shown while any impedance is out of range; optional.
    engine::WeakRef<engine::GameObject> middleIndicator;
    std::array<engine::WeakRef<engine::Image>, kChannels> gradientIndicators;
    std::array<engine::WeakRef<engine::Text>, kChannels> ohmsValues;
    // Optional marks beside the indicators, painted with the signal sprites above.
    std::array<engine::WeakRef<engine::Image>, kChannels> indicatorMarks;
    engine::WeakRef<engine::Button> doneButton;
    engine::WeakRef<engine::Button> backButton_graph;
    engine::WeakRef<engine::Button> okButton;
    engine::WeakRef<engine::Button> retryButton;
    engine::WeakRef<engine::Button> proceedButton;
    engine::WeakRef<engine::Text> signalQualityCheckDesc;
    engine::Color greenGradientColor1{engine::Color::green};
    engine::Color greenGradientColor2{engine::Color::green};
    engine::Color redGradientColor1{engine::Color::red};
    engine::Color redGradientColor2{engine::Color::red};

    // --- Events (listeners are scene data) -------------------------------------------
    engine::SceneEvent<> onBackButton_MainClicked;
    engine::SceneEvent<> onBackButton_GraphClicked;
    engine::SceneEvent<> onNextButtonClicked;
    engine::SceneEvent<> onDoneButtonClicked;
    engine::SceneEvent<> onProceedButtonClicked;

    // --- Run-time state ----------------------------------------------------------------
    // The last command sent and the last acknowledgement heard, both without their "_" (the acknowledgement also
    // without "_ACK"); the acknowledgement is empty until the first one.
    std::string sentCommand;
    std::string acknowledgedCommand;
    bool commandReceived{false};
    bool receiveCommandFailed{false};
    // The impedances last read, in ohms, and whether each is within the accepted range.
    std::array<float, kChannels> impedance{};
    std::array<bool, kChannels> indicatorStatus{};

    bool IsSignalQualityCheckActive() const { return isSignalQualityCheckActive_; }
    bool IsPopupActive() const { return isPopupActive_; }
    void SetPopupActive(bool active) { isPopupActive_ = active; }

    // --- Operations ----------------------------------------------------------------------
    void ToggleSensorContactCheckPanel(bool status);
    void ToggleSignalQualityCheckPanel(bool status);
    void SendCommand(const std::string& command);
    bool VerifyReceivedCommand() const { return sentCommand == acknowledgedCommand; }
    bool IsKVConnected() const;
    bool IsAllGreenSignals() const;
    bool IsAtLeastOneRedSignal() const;
    bool IsSignalValid(int index) const;
    void ClickDoneButton();
    void ClickProceedButton();
    void CloseAllPopups();
    void Rebuild(engine::GameObject* layout);
    // The answers of the impedance stage's advice pop-up: ok closes it, retry closes it and counts the stage
    // afresh, proceed leaves the check without a good signal. Each clears IsPopupActive.
    void ClickAdviceOk();
    void ClickAdviceRetry();
    void ClickAdviceProceed();

    // An impedance in ohms within the accepted range (a value that is no number is not).
    bool IsImpedanceInRange(float ohms) const;
    // The impedance as the stage shows it: kilohms rounded to a whole number, halves to even; "-" for a value
    // that is no finite number.
    static std::string OhmsText(float ohms);

    // --- Counters, for the driver and the tests ------------------------------------------
    enum class Stage { None, Contact, Impedance };
    Stage ActiveStage() const;
    int GoodTickCount() const { return goodTicks_; }
    int TickCount() const { return ticks_; }
    int PopupRepeatCount() const { return repeats_; }
    Popup ShownPopup() const;
    // The mark a contact stage electrode shows now: true good, false bad (false too while not connected).
    bool ChannelShownGood(int index) const { return shownGood_[static_cast<std::size_t>(index)]; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task ContactPanelTask(bool status);
    engine::Task ContactDisplayTask();
    engine::Task ContactStabilityTask();
    engine::Task QualityPanelTask(bool status);
    engine::Task ImpedanceDisplayTask();
    engine::Task ImpedanceStabilityTask();
    engine::Task SendingTask(std::string command);
    engine::Task AcknowledgementTimer();
    engine::Task RebuildTask(engine::WeakRef<engine::GameObject> layout);
    engine::Task LeaveTask(bool proceed);

    void AddListeners();
    void RemoveListeners();
    void OnBackMain();
    void OnBackGraph();
    void OnNext();
    void OnConnectionLost();
    void OnCommandAcknowledged(const std::string& ack);
    void CloseCheck();

    void PaintContact();
    void UpdateImpedances();
    bool AdvicePopupShowing() const;
    void Paint(engine::Image* image, const engine::Color& color, const engine::Sprite& sprite);

    engine::WeakRef<HBX_Manager> manager_;
    bool listening_{false};
    bool isSignalQualityCheckActive_{false};
    bool isPopupActive_{false};
    int goodTicks_{0};
    int ticks_{0};
    int repeats_{0};
    Stage countingStage_{Stage::None};
    std::array<bool, kChannels> shownGood_{};
    engine::EventToken ackToken_{};
    engine::EventToken brokenToken_{};
    engine::EventToken failedToken_{};
    engine::EventToken bluetoothToken_{};

    engine::TaskSlot contactPanel_;
    engine::TaskSlot contactDisplay_;
    engine::TaskSlot contactStability_;
    engine::TaskSlot qualityPanel_;
    engine::TaskSlot impedanceDisplay_;
    engine::TaskSlot impedanceStability_;
    engine::TaskSlot sending_;
    engine::TaskSlot acknowledgementTimer_;
    engine::TaskSlot rebuild_;
    engine::TaskSlot leave_;
};

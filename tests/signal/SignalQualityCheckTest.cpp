/*
 * Plays the fitting check through its two stages and verifies what it counts, shows, sends and
 * raises. Tests open a stage through the fixture, feed it contact, pulse or impedance readings,
 * and move on by counted seconds with NextTick or by plain time with AdvanceSeconds. A run of five
 * good seconds offers the way forward, and too many counted seconds open advice, which pauses the
 * count until it is closed. Changing stage or leaving depends on the matching acknowledgement. Two
 * parameterised suites repeat the loss of the band and the fade-out in either stage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/automation/StandardCommands.h"
#include "signal/SignalAutomation.h"
#include "signal/SignalQualityCheck.h"
#include "tests/signal/SignalCheckFixture.h"
#include "ui/UIObject.h"

namespace {

using signaltest::kAC;
using signaltest::kDC;
using signaltest::OnPluginThread;
using Popup = SignalQualityCheck::Popup;
using Stage = SignalQualityCheck::Stage;

class SignalQualityCheckTest : public signaltest::SignalCheckFixture {};

// --- The contact stage -------------------------------------------------------------------------

TEST_F(SignalQualityCheckTest, NextShowsAfterExactlyFiveGoodCountedSecondsAndOneBadSecondHidesIt) {
    OpenContactStage();
    // Opening the stage has already counted a good second, so one bad second brings the good count
    // to a known 0 before the five are counted.
    Report({true, false, true, true}, 0.98F, true);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->GoodTickCount(), 0);
    Report({true, true, true, true}, 0.98F, true);
    for (int good{1}; good <= 4; ++good) {
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(check->GoodTickCount(), good);
        EXPECT_FALSE(Shown(check->nextButton)) << good;
    }
    const double fourth{clock().Now()};
    ASSERT_TRUE(NextTick());
    EXPECT_NEAR(clock().Now() - fourth, 1.0, 0.05);  // one counted second
    EXPECT_EQ(check->GoodTickCount(), 5);
    EXPECT_TRUE(Shown(check->nextButton));

    Report({true, true, true, true}, 0.98F, false);  // the pulse sensor counts too
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->GoodTickCount(), 0);
    EXPECT_FALSE(Shown(check->nextButton));
}

TEST_F(SignalQualityCheckTest, MarksShowContactPostureAndPulse) {
    OpenContactStage();
    // The cases keep contact and posture apart: accelY of -0.98 turns the four marks red although
    // contact is good, while 0.0 still passes as upright. The pulse flag decides the ppg mark and
    // whether the two values appear or read "-".
    static const struct {
        const char* name;
        std::vector<bool> contact;
        float accelY;
        bool ppg;
        std::vector<bool> good;
        const char* heartRate;
        const char* oxygen;
    } cases[] = {
        {"all good", {true, true, true, true}, 0.98F, true, {true, true, true, true}, "68", "98%"},
        {"one without contact", {true, true, false, true}, 0.98F, true, {true, true, false, true}, "68", "98%"},
        {"upside down", {true, true, true, true}, -0.98F, true, {false, false, false, false}, "68", "98%"},
        {"level", {true, true, true, true}, 0.0F, false, {true, true, true, true}, "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Report(c.contact, c.accelY, c.ppg);
        // Marks follow the readings frame by frame, so two frames are enough here and no counted
        // second has to pass.
        RunFrames(2);
        for (std::size_t i{0}; i < 4; ++i) {
            EXPECT_EQ(check->ChannelShownGood(static_cast<int>(i)), c.good[i]) << i;
            EXPECT_EQ(check->signals[i]->color, c.good[i] ? check->greenColor : check->redColor) << i;
            // The picture tells the state as well as the colour.
            EXPECT_EQ(check->signals[i]->sprite.path(),
                      c.good[i] ? "pictures/fitcheck/mark_good.svg" : "pictures/fitcheck/mark_bad.svg")
                << i;
        }
        EXPECT_EQ(check->ppg->color, c.ppg ? check->greenColor : check->redColor);
        EXPECT_EQ(check->heartRateValue->text(), c.heartRate);
        EXPECT_EQ(check->oxygenLevelValue->text(), c.oxygen);
    }
    // Upside down with good contact counts as good contact for the next button; only the marks say otherwise.
    Report({true, true, true, true}, -0.98F, true);
    ASSERT_TRUE(NextTick());
    const int good{check->GoodTickCount()};
    // The table above ends with a bad pulse reading, and it is open whether a second was counted
    // during it. The test therefore asks for at least 1 and then compares the next second with
    // that number.
    EXPECT_GE(good, 1);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->GoodTickCount(), good + 1);
    EXPECT_EQ(check->signals[0]->color, check->redColor);
    // The fixture gives the two reference marks no colour, so these colours come from the check
    // itself.
    EXPECT_EQ(check->goodQualityRef->color, check->greenColor);
    EXPECT_EQ(check->badQualityRef->color, check->redColor);
}

TEST_F(SignalQualityCheckTest, TheThirtiethCountedSecondShowsTheContactCheckPopupAndCountingPauses) {
    OpenContactStage();
    // Readings stay good throughout, which shows that advice depends on the total count: the next
    // button is already offered at 29 and the thirtieth second still brings the pop-up and hides
    // the button.
    TicksUntil(29);
    ASSERT_EQ(check->TickCount(), 29);
    EXPECT_TRUE(Shown(check->nextButton));
    EXPECT_EQ(check->ShownPopup(), Popup::None);
    // The counters go from 29 back to 0 in this second, and NextTick takes that as a counted one.
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->ShownPopup(), Popup::ContactCheck);
    EXPECT_FALSE(Shown(check->nextButton));
    EXPECT_EQ(check->TickCount(), 0);
    EXPECT_EQ(check->GoodTickCount(), 0);
    EXPECT_FALSE(NextTick(5.0));  // nothing is counted while the pop-up shows
    // Hiding the object directly is enough to resume. The count starts again from 0, so the next
    // second reads 1.
    check->contactCheckPopup->SetActive(false);
    EXPECT_TRUE(NextTick());
    EXPECT_EQ(check->TickCount(), 1);
}

TEST_F(SignalQualityCheckTest, AdviceCyclesContactCheckContactCheckContactUs) {
    // A threshold of 3 keeps each round to three counted seconds instead of thirty.
    OpenContactStage([](SignalQualityCheck& c) { c.contactCheckPopupThreshold = 3.0F; });
    // The cycle is three long; the fourth entry proves that it starts over after the contact-us
    // pop-up.
    const Popup expected[]{Popup::ContactCheck, Popup::ContactCheck, Popup::ContactUs, Popup::ContactCheck};
    for (const Popup popup : expected) {
        TicksUntil(-1);  // counts until a pop-up stops it
        EXPECT_EQ(check->ShownPopup(), popup);
        // The count stays paused while a pop-up shows, so it must be closed before the next round
        // can begin.
        check->CloseAllPopups();
    }
}

TEST_F(SignalQualityCheckTest, MarksAreDarkGreyWhileNoBandIsConnected) {
    OpenContactStage();
    // Here the app drops the band itself; the test raises no broken-connection callback. The marks
    // must then take the third, idle look instead of showing the last readings as good or bad.
    manager->DisconnectKV();
    RunFrames(3);
    for (std::size_t i{0}; i < 4; ++i) {
        EXPECT_EQ(check->signals[i]->color, check->darkGreyColor) << i;
        EXPECT_EQ(check->signals[i]->sprite.path(), "pictures/fitcheck/mark_idle.svg") << i;
    }
    EXPECT_EQ(check->ppg->color, check->darkGreyColor);
}

// --- Commands ----------------------------------------------------------------------------------

TEST_F(SignalQualityCheckTest, AStartHeardBeforeTheScreenExistedStillLeadsToDC) {
    StartApp();
    // Comes before Build on purpose: the check does not exist yet and cannot hear this. Were it to
    // rely on its own listener alone, it would go on waiting and the DC command below would not be
    // sent.
    Acknowledge("START");
    Build();
    RunFrame();
    plugin->ClearCalls();
    check->ToggleSensorContactCheckPanel(true);
    RunFrame();
    EXPECT_EQ(plugin->CountOf(kDC), 1);
    Acknowledge("COMMAND_DC_LEADOFF_ACK");
    AdvanceSeconds(0.6);
    EXPECT_EQ(check->ActiveStage(), Stage::Contact);
}

TEST_F(SignalQualityCheckTest, AClosedCheckLeavesNothingWaitingForTheBand) {
    OpenContactStage();
    OpenImpedanceStage();
    // Forces the button on instead of counting five good seconds; the test is about what follows
    // the click.
    check->doneButton->gameObject().SetActive(true);
    check->doneButton->onClick.Invoke();
    // The click asks for DC, and leaving it unanswered for a second puts the check in the waiting
    // state that the broken connection must end.
    AdvanceSeconds(1.0);
    ASSERT_EQ(check->ShownPopup(), Popup::PleaseWait);
    OnPluginThread([this] { plugin->connection->connectionBroken(std::string{signaltest::kBand}, 0); });
    RunFrames(2);
    plugin->ClearCalls();
    Acknowledge("COMMAND_DC_LEADOFF_ACK");  // late, from a band connected again
    // Seven seconds cover two resend intervals of three seconds, so a wait that was still alive
    // would show up as a resent command.
    AdvanceSeconds(7.0);
    EXPECT_EQ(doneEvents, 0);
    EXPECT_EQ(plugin->CountOf(kDC), 0);  // and no resending either
    EXPECT_EQ(check->ShownPopup(), Popup::None);
}

TEST_F(SignalQualityCheckTest, AnUnansweredCommandIsResentEveryThreeSecondsWhilePleaseWaitShows) {
    StartApp();
    Build();
    RunFrame();
    plugin->ClearCalls();
    check->ToggleSensorContactCheckPanel(true);
    // Longer than one resend interval, so this also shows that the resend timer does not send
    // before the first acknowledgement.
    AdvanceSeconds(5.0);
    EXPECT_EQ(plugin->CountOf(kDC), 0);  // nothing is sent before the band has acknowledged anything
    Acknowledge("START");
    AdvanceSeconds(0.1);
    ASSERT_EQ(plugin->CountOf(kDC), 1);
    // "START" set the flag as well, so the stage goes on; the impedance stage waits for its own answer.
    AdvanceSeconds(1.0);
    ASSERT_EQ(check->ActiveStage(), Stage::Contact);
    plugin->ClearCalls();
    check->ToggleSignalQualityCheckPanel(true);
    // The extra 0.2 s lets the send at nine seconds fall inside the span; the one after it would
    // be due at twelve.
    AdvanceSeconds(9.2);
    EXPECT_EQ(plugin->CountOf(kAC), 4);  // at 0, 3, 6 and 9 s
    EXPECT_EQ(check->ShownPopup(), Popup::PleaseWait);
    EXPECT_EQ(check->ActiveStage(), Stage::Contact);
    Acknowledge("COMMAND_AC_LEADOFF_ACK");
    // More than three seconds, so a resend that had not been stopped by the answer would raise the
    // count to five.
    AdvanceSeconds(3.5);
    EXPECT_EQ(plugin->CountOf(kAC), 4);
    EXPECT_EQ(check->ActiveStage(), Stage::Impedance);
}

TEST_F(SignalQualityCheckTest, AcknowledgementsAnswerTheirOwnCommandOnly) {
    // The first three spellings all answer the AC command, so underscores and a trailing ACK make
    // no difference to the comparison. An empty text or another command's name ends the wait as
    // well, but with the timeout dialog and with the contact panel still showing.
    static const struct {
        const char* ack;
        bool answers;
    } cases[] = {
        {"COMMAND_AC_LEADOFF_ACK", true},  {"COMMAND_AC_LEADOFF", true},     {"COMMANDACLEADOFF", true},
        {"COMMAND_DC_LEADOFF_ACK", false}, {"COMMAND_CAL_START_ACK", false}, {"", false},
    };
    OpenContactStage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ack);
        // Each case starts from the contact stage, since the case before may have ended in the
        // impedance stage.
        check->ToggleSensorContactCheckPanel(true);
        Acknowledge("COMMAND_DC_LEADOFF_ACK");
        AdvanceSeconds(0.6);
        if (PopUpPanel* popUp = PopUpPanel::instance()) {
            // A refused answer leaves the timeout dialog open. Left there, it would satisfy the
            // next refused case without that case having shown it.
            popUp->HidePopUp();
        }
        AdvanceSeconds(0.5);
        ASSERT_EQ(check->ActiveStage(), Stage::Contact);
        check->ToggleSignalQualityCheckPanel(true);
        RunFrame();
        Acknowledge(c.ack);
        AdvanceSeconds(0.6);
        EXPECT_EQ(check->VerifyReceivedCommand(), c.answers);
        EXPECT_EQ(check->ActiveStage(), c.answers ? Stage::Impedance : Stage::Contact);
        EXPECT_EQ(DialogShows(SignalQualityCheck::kRequestTimeoutKey), !c.answers);
        EXPECT_EQ(Shown(check->sensorContactCheckPanel), !c.answers);
    }
}

TEST_F(SignalQualityCheckTest, UnreadableAcknowledgementsNeverAnswerAndNeverBreakTheCheck) {
    OpenContactStage();
    plugin->ClearCalls();
    check->ToggleSignalQualityCheckPanel(true);
    RunFrame();
    // A long text that names no command is handled like a wrong answer: the wait ends, the dialog
    // shows and the stage stays.
    Acknowledge(std::string(10000, 'x'));
    AdvanceSeconds(0.6);
    EXPECT_FALSE(check->VerifyReceivedCommand());
    EXPECT_TRUE(DialogShows(SignalQualityCheck::kRequestTimeoutKey));
    EXPECT_EQ(check->ActiveStage(), Stage::Contact);
    // Underscores and the ACK ending are stripped, which leaves nothing here; the stored command
    // must end up empty.
    Acknowledge(std::string(5000, '_') + "_ACK");
    EXPECT_EQ(check->acknowledgedCommand, "");
}

// --- The impedance stage -------------------------------------------------------------------------

TEST_F(SignalQualityCheckTest, ImpedanceRangeAndShownValue) {
    OpenContactStage();
    const float nan{std::numeric_limits<float>::quiet_NaN()};
    const float infinity{std::numeric_limits<float>::infinity()};
    // Both ends of the range belong to it: 1000 and 800000 pass, 999 and 800001 do not. The text
    // gives thousands of ohms, with halves rounded to the even number, so 2500 reads "2" and 3500
    // reads "4". Text and range are separate: 999 reads "1" just as 1000 does but is out of range.
    // Values that are not finite read "-".
    const struct {
        float ohms;
        bool inRange;
        const char* shown;
    } cases[] = {
        {1000.0F, true, "1"}, {800000.0F, true, "800"}, {999.0F, false, "1"},      {800001.0F, false, "800"},
        {2500.0F, true, "2"}, {3500.0F, true, "4"},     {0.0F, false, "0"},        {-5000.0F, false, "-5"},
        {nan, false, "-"},    {infinity, false, "-"},   {3.0e38F, false, "3E+35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ohms);
        EXPECT_EQ(check->IsImpedanceInRange(c.ohms), c.inRange);
        EXPECT_EQ(SignalQualityCheck::OhmsText(c.ohms), c.shown);
    }
    OpenImpedanceStage();
    // One channel lies just below the range, which is enough to bring up the middle indicator.
    // Raising that channel from 999 to 1000 further down hides it again.
    ReportImpedances({2500, 3500, 999, 800000});
    RunFrames(2);
    const char* shown[]{"2", "4", "1", "800"};
    const bool good[]{true, true, false, true};
    for (std::size_t i{0}; i < 4; ++i) {
        EXPECT_EQ(check->ohmsValues[i]->text(), shown[i]) << i;
        EXPECT_EQ(check->indicatorStatus[i], good[i]) << i;
        EXPECT_EQ(check->gradientIndicators[i]->gradient.from,
                  good[i] ? check->greenGradientColor1 : check->redGradientColor1);
    }
    EXPECT_TRUE(Shown(check->middleIndicator));
    ReportImpedances({2500, 3500, 1000, 800000});
    RunFrames(2);
    EXPECT_FALSE(Shown(check->middleIndicator));
}

TEST_F(SignalQualityCheckTest, DoneShowsAfterFiveGoodSecondsAndStopsTheCount) {
    OpenContactStage();
    OpenImpedanceStage();
    // Opening the stage may already have counted good seconds; this out-of-range reading sets the
    // good count back to 0.
    ReportImpedances({6000, 5000, 999, 7000});
    ASSERT_TRUE(NextTick());
    ReportImpedances({6000, 5000, 1000, 7000});
    for (int good{1}; good <= 5; ++good) {
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(check->doneButton), good == 5) << good;
    }
    const int ticks{check->TickCount()};
    // Seventy seconds go past the sixty after which advice would open. NextTick still returns true
    // because the good count keeps rising while the tick count stands still.
    for (int i{0}; i < 70; ++i) {
        ASSERT_TRUE(NextTick());
    }
    EXPECT_EQ(check->TickCount(), ticks);  // no counted seconds while done is offered, so no advice
    EXPECT_EQ(check->ShownPopup(), Popup::None);
}

TEST_F(SignalQualityCheckTest, AdviceAfterSixtyCountedSecondsThenEveryThirtyTheThirdOffersProceedOrRetry) {
    OpenContactStage();
    OpenImpedanceStage();
    // The third channel is far above 800000, so no good second is counted. Done therefore stays
    // hidden and does not stop the tick count on its way to the advice.
    ReportImpedances({6000, 5000, 10000000, 7000});
    ASSERT_TRUE(NextTick());
    TicksUntil(59);
    ASSERT_EQ(check->ShownPopup(), Popup::None);
    ASSERT_TRUE(NextTick());
    ASSERT_EQ(check->ShownPopup(), Popup::SignalQuality);
    EXPECT_TRUE(check->IsPopupActive());
    EXPECT_EQ(check->signalQualityCheckDesc->text(),
              TextHandler::instance()->GetLocalizedText(std::string{SignalQualityCheck::kAdviceKey}));
    EXPECT_TRUE(Shown(check->okButton));
    EXPECT_FALSE(Shown(check->proceedButton));
    EXPECT_FALSE(NextTick(3.0));

    check->okButton->onClick.Invoke();  // ok closes it and clears the flag
    EXPECT_FALSE(check->IsPopupActive());
    EXPECT_EQ(check->ShownPopup(), Popup::None);
    // The count began again after the first advice, and the second one is due at thirty instead of
    // sixty.
    TicksUntil(29);
    ASSERT_EQ(check->ShownPopup(), Popup::None);
    ASSERT_TRUE(NextTick());
    ASSERT_EQ(check->ShownPopup(), Popup::SignalQuality);
    check->okButton->onClick.Invoke();
    // Runs through the next thirty seconds to the third advice, whose text and buttons differ: ok
    // gives way to retry and proceed.
    TicksUntil(-1);
    ASSERT_EQ(check->ShownPopup(), Popup::SignalQuality);
    EXPECT_EQ(check->signalQualityCheckDesc->text(),
              TextHandler::instance()->GetLocalizedText(std::string{SignalQualityCheck::kLastAdviceKey}));
    EXPECT_FALSE(Shown(check->okButton));
    EXPECT_TRUE(Shown(check->retryButton));
    EXPECT_TRUE(Shown(check->proceedButton));

    check->retryButton->onClick.Invoke();  // retry counts the stage afresh: sixty seconds to the next advice
    EXPECT_FALSE(check->IsPopupActive());
    EXPECT_EQ(check->ShownPopup(), Popup::None);
    // Retry counts its first second at once, so the count already reads 1 without a frame having
    // been run.
    EXPECT_EQ(check->TickCount(), 1);
    TicksUntil(59);
    EXPECT_EQ(check->ShownPopup(), Popup::None);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->ShownPopup(), Popup::SignalQuality);
}

TEST_F(SignalQualityCheckTest, WithThePopupFlagLeftSetNoFurtherAdviceShows) {
    OpenContactStage([](SignalQualityCheck& c) { c.stableCheckFailThreshold = 3.0F; });
    OpenImpedanceStage();
    // Negative readings keep done from being offered, which would halt the tick count before the
    // threshold of 3.
    ReportImpedances({-1, -1, -1, -1});
    TicksUntil(-1);
    ASSERT_EQ(check->ShownPopup(), Popup::SignalQuality);
    check->signalQualityCheckPopup->SetActive(false);  // closed by something else: the flag stays
    // Forty seconds go past both the first threshold of 3 and the thirty seconds between later
    // advices. Counting continues, as NextTick shows, but the flag keeps the pop-up closed.
    for (int i{0}; i < 40; ++i) {
        ASSERT_TRUE(NextTick());
    }
    EXPECT_EQ(check->ShownPopup(), Popup::None);
}

TEST_F(SignalQualityCheckTest, LeavingSwitchesBackToDCAndRaisesItsEventOnlyWhenAnswered) {
    // The last two columns are how often each event must have been raised. The third case answers
    // with another command, so neither event may come and the timeout dialog is expected instead.
    static const struct {
        const char* name;
        bool proceed;
        const char* ack;
        int done;
        int proceeded;
    } cases[] = {
        {"done", false, "COMMAND_DC_LEADOFF_ACK", 1, 0},
        {"proceed", true, "COMMAND_DC_LEADOFF_ACK", 0, 1},
        {"done, another answer", false, "COMMAND_CAL_STOP_ACK", 0, 0},
    };
    // The first advice is due after one counted second, which shortens the way to the third one
    // that offers proceed.
    OpenContactStage([](SignalQualityCheck& c) { c.stableCheckFailThreshold = 1.0F; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world and its listeners, so the counters are cleared by hand for
        // each of them.
        doneEvents = 0;
        proceedEvents = 0;
        check->ToggleSensorContactCheckPanel(true);
        Acknowledge("COMMAND_DC_LEADOFF_ACK");
        AdvanceSeconds(0.6);
        OpenImpedanceStage();
        plugin->ClearCalls();
        if (c.proceed) {
            ReportImpedances({-1, -1, -1, -1});
            // Advice does not open while this flag is set, so it is cleared before the loop starts
            // waiting for pop-ups.
            check->SetPopupActive(false);
            // Presses ok on each advice until one offers proceed. If no advice comes, the ASSERT
            // ends the test, so the loop cannot run on forever.
            while (true) {
                TicksUntil(-1);
                ASSERT_EQ(check->ShownPopup(), Popup::SignalQuality);
                if (Shown(check->proceedButton)) {
                    break;
                }
                check->okButton->onClick.Invoke();
            }
            check->proceedButton->onClick.Invoke();
        } else {
            check->doneButton->gameObject().SetActive(true);
            check->doneButton->onClick.Invoke();
        }
        RunFrame();
        // The command goes out and EEG reception stops in the frame after the click, before the
        // band has answered. The events wait for the answer.
        EXPECT_EQ(plugin->CountOf(kDC), 1);
        EXPECT_FALSE(manager->GetReceiveEEGState());
        EXPECT_TRUE(Shown(check->pleaseWaitPopup));
        Acknowledge(c.ack);
        AdvanceSeconds(0.6);
        EXPECT_EQ(doneEvents, c.done);
        EXPECT_EQ(proceedEvents, c.proceeded);
        if (c.proceeded > 0) {
            // Leaving by proceed must also clear the flag, or the next visit to this stage would
            // show no advice.
            EXPECT_FALSE(check->IsPopupActive());
        }
        if (c.done + c.proceeded > 0) {
            EXPECT_EQ(check->ActiveStage(), Stage::None);
            EXPECT_FALSE(Shown(check->signalQualityCheckPanel));
            EXPECT_FALSE(Shown(check->sensorContactCheckPanel));
        } else {
            EXPECT_TRUE(DialogShows(SignalQualityCheck::kRequestTimeoutKey));
            PopUpPanel::instance()->HidePopUp();
        }
    }
}

// --- Losing the band ---------------------------------------------------------------------------

enum class Loss { Broken, Failed, BluetoothOff, BackMain, BackGraph };
// The name becomes part of the generated test's name, so it has to be unique and made of letters
// and digits. The impedanceStage flag picks the stage that is open when the loss happens.
struct LossCase {
    const char* name;
    Loss loss;
    bool impedanceStage;
};

class SignalQualityCheckLossTest : public signaltest::SignalCheckFixture,
                                   public ::testing::WithParamInterface<LossCase> {};

TEST_P(SignalQualityCheckLossTest, ClosesTheCheckAndEveryPopup) {
    const LossCase& c{GetParam()};
    // A low threshold lets the contact cases reach an open pop-up after two counted seconds; the
    // loss must close that as well as the panel.
    OpenContactStage([](SignalQualityCheck& s) { s.contactCheckPopupThreshold = 2.0F; });
    if (c.impedanceStage) {
        OpenImpedanceStage();
        // No advice is open in this branch, so the please-wait pop-up is put up by hand to give
        // the loss something to close.
        check->pleaseWaitPopup->SetActive(true);
    } else {
        TicksUntil(-1);
        ASSERT_EQ(check->ShownPopup(), Popup::ContactCheck);
    }
    plugin->ClearCalls();
    // The first three losses arrive as plugin callbacks, the last two as clicks inside the check.
    // Both ways must end in the same closed state.
    switch (c.loss) {
        case Loss::Broken:
            OnPluginThread([this] { plugin->connection->connectionBroken(std::string{signaltest::kBand}, 0); });
            break;
        case Loss::Failed:
            OnPluginThread(
                [this] { plugin->connection->connectionFail(std::string{signaltest::kBand}, std::string{"gone"}); });
            break;
        case Loss::BluetoothOff:
            OnPluginThread([this] { plugin->functions->bluetoothStatusCallBack(false); });
            break;
        case Loss::BackMain:
            check->backButton_main->onClick.Invoke();
            break;
        case Loss::BackGraph:
            check->backButton_graph->onClick.Invoke();
            break;
    }
    RunFrames(3);
    EXPECT_FALSE(check->IsSignalQualityCheckActive());
    EXPECT_EQ(check->ActiveStage(), Stage::None);
    EXPECT_EQ(check->ShownPopup(), Popup::None);
    EXPECT_FALSE(Shown(check->sensorContactCheckPanel));
    EXPECT_FALSE(Shown(check->signalQualityCheckPanel));
    const bool back{c.loss == Loss::BackMain || c.loss == Loss::BackGraph};
    // A back button makes the app disconnect the band, so one call is expected. When the plugin
    // reports the loss there is nothing left to disconnect and no call may be made.
    EXPECT_EQ(plugin->CountOf("disconnectBT(AA:BB:CC:DD)"), back ? 1 : 0);
    // The back button of the impedance panel closes the check and disconnects too, but raises no
    // back event.
    EXPECT_EQ(backEvents, c.loss == Loss::BackMain ? 1 : 0);
}

// Each loss reported by the plugin is run in both stages. Each back button is run only in the
// stage whose panel holds it.
INSTANTIATE_TEST_SUITE_P(EitherStage, SignalQualityCheckLossTest,
                         ::testing::Values(LossCase{"BrokenInContact", Loss::Broken, false},
                                           LossCase{"FailedInContact", Loss::Failed, false},
                                           LossCase{"BluetoothOffInContact", Loss::BluetoothOff, false},
                                           LossCase{"BrokenInImpedance", Loss::Broken, true},
                                           LossCase{"FailedInImpedance", Loss::Failed, true},
                                           LossCase{"BluetoothOffInImpedance", Loss::BluetoothOff, true},
                                           LossCase{"BackInContact", Loss::BackMain, false},
                                           LossCase{"BackInImpedance", Loss::BackGraph, true}),
                         [](const ::testing::TestParamInfo<LossCase>& param) { return std::string{param.param.name}; });

// A panel that fades out is still on screen for a moment after the check closed: the seconds that fall into it
// are not counted, so no advice opens over a closed check.
class SignalQualityCheckFadeTest : public signaltest::SignalCheckFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SignalQualityCheckFadeTest, NoAdviceOpensWhileAClosedStageFadesOut) {
    const bool impedanceStage{GetParam()};
    // With both thresholds at 3, a single second counted during the fade would be enough to open
    // advice.
    OpenContactStage([](SignalQualityCheck& c) {
        c.contactCheckPopupThreshold = 3.0F;
        c.stableCheckFailThreshold = 3.0F;
        for (engine::GameObject* panel : {c.sensorContactCheckPanel.get(), c.signalQualityCheckPanel.get()}) {
            // Added inside configure, when both panels are wired. The fade-out of 1.5 s is longer
            // than one counted second, so a tick would fall into it if counting went on.
            auto* fading = panel->AddComponent<UIObject>();
            fading->onEnableTransition = {UIObject::Transition::FADE};
            fading->onEnableTransitionDuration = 0.1F;
            fading->onDisableTransition = {UIObject::Transition::FADE};
            fading->onDisableTransitionDuration = 1.5F;
        }
    });
    if (impedanceStage) {
        OpenImpedanceStage();
        // Out-of-range values keep done hidden, since offering it would stop the tick count before
        // it reached 2.
        ReportImpedances({-1, -1, -1, -1});
    } else {
        Report({true, false, true, true}, 0.98F, true);
    }
    TicksUntil(2);
    ASSERT_EQ(check->TickCount(), 2);
    OnPluginThread([this] { plugin->connection->connectionBroken(std::string{signaltest::kBand}, 0); });
    // Long enough for the check to have closed, yet well inside the 1.5 s fade, so the panel is
    // still active.
    AdvanceSeconds(0.2);
    ASSERT_FALSE(check->IsSignalQualityCheckActive());
    ASSERT_TRUE(Shown(impedanceStage ? check->signalQualityCheckPanel : check->sensorContactCheckPanel))
        << "still fading out";
    // Covers the remaining 1.3 s of the fade and more than one second of counting. The tick count
    // must still read 2 and both panels must be gone.
    AdvanceSeconds(2.0);
    EXPECT_EQ(check->ShownPopup(), Popup::None);
    EXPECT_FALSE(check->IsPopupActive());
    EXPECT_EQ(check->TickCount(), 2);
    EXPECT_FALSE(Shown(check->sensorContactCheckPanel));
    EXPECT_FALSE(Shown(check->signalQualityCheckPanel));
}

INSTANTIATE_TEST_SUITE_P(EitherStage, SignalQualityCheckFadeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string{param.param ? "Impedance" : "Contact"};
                         });

// --- Bad input -----------------------------------------------------------------------------------

TEST_F(SignalQualityCheckTest, UnreadableReadingsCountAsBadAndNeverBreakTheCount) {
    OpenContactStage();
    Report({true, true, true, true}, 0.98F, true);
    ASSERT_TRUE(NextTick());
    ASSERT_TRUE(NextTick());
    const int good{check->GoodTickCount()};
    OnPluginThread([this] { plugin->eeg->EEG_ChannelStatus(signaltest::Bools({true, true})); });
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->GoodTickCount(), good + 1);  // a short status array is refused; the last good one stays
    // The fifth value is false but belongs to no channel, so the second still counts as good.
    OnPluginThread([this] { plugin->eeg->EEG_ChannelStatus(signaltest::Bools({true, true, true, true, false})); });
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(check->GoodTickCount(), good + 2);

    OpenImpedanceStage();
    const float nan{std::numeric_limits<float>::quiet_NaN()};
    // The flag says whether the second after the reading counts as good. The short array does,
    // because channels three and four keep the 5500 and 7000 reported just before; the long one
    // does, because its fifth value of -1 is left out.
    const struct {
        const char* name;
        std::vector<float> reading;
        bool counted;
    } cases[] = {
        {"negative", {-6000, 5000, 5500, 7000}, false},
        {"not a number", {nan, 5000, 5500, 7000}, false},
        {"huge", {3.0e38F, 5000, 5500, 7000}, false},
        {"short: the others stay", {6000, 5000}, true},
        {"long: the first four count", {6000, 5000, 5500, 7000, -1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full good report in each round gives the short array its remaining values and makes
        // the good count at least 1, so a drop to 0 can be seen.
        ReportImpedances({6000, 5000, 5500, 7000});
        ASSERT_TRUE(NextTick());
        const int before{check->GoodTickCount()};
        ASSERT_GE(before, 1);
        ReportImpedances(c.reading);
        ASSERT_TRUE(NextTick());
        // A readable second adds one, while a bad one starts over: from 3, the count goes to 4 or
        // to 0.
        EXPECT_EQ(check->GoodTickCount(), c.counted ? before + 1 : 0);
        if (!c.counted) {
            // A bad value is still shown as it came instead of leaving the last good text: -6000
            // reads "-6" and not-a-number reads "-".
            EXPECT_EQ(check->ohmsValues[0]->text(), SignalQualityCheck::OhmsText(c.reading[0]));
        }
    }
}

// --- Settings and the driver ---------------------------------------------------------------------

TEST_F(SignalQualityCheckTest, ADisabledCheckNeverOpens) {
    StartApp();
    // Set through configure so that it holds when the check wakes; the listener count at the end
    // shows that a disabled check does not even subscribe to acknowledgements.
    Build([](SignalQualityCheck& c) { c.enableSignalQualityCheck = false; });
    RunFrame();
    check->ToggleSensorContactCheckPanel(true);
    check->ToggleSignalQualityCheckPanel(true);
    AdvanceSeconds(1.0);
    EXPECT_FALSE(check->IsSignalQualityCheckActive());
    EXPECT_FALSE(Shown(check->sensorContactCheckPanel));
    EXPECT_EQ(plugin->CountOf(kAC), 0);
    EXPECT_EQ(manager->onCommandAcknowledged.listenerCount(), 0);
}

TEST_F(SignalQualityCheckTest, TheDriverReadsTheCounters) {
    // Installed before the state is asked for, so the object's state includes the check's own
    // entries.
    SignalAutomation::Install();
    OpenContactStage();
    // One channel without contact keeps goodTicks at 0 while ticks goes on, so the two counters
    // cannot be mistaken for each other.
    Report({true, true, false, true}, 0.98F, true);
    ASSERT_TRUE(NextTick());
    ASSERT_TRUE(NextTick());
    const nlohmann::json state = engine::StandardCommands::StateOf(check->gameObject());
    EXPECT_EQ(state["stage"], "contact");
    EXPECT_EQ(state["ticks"], check->TickCount());
    EXPECT_EQ(state["goodTicks"], 0);
    EXPECT_EQ(state["popup"], "none");
    EXPECT_EQ(state["contact"], nlohmann::json::parse(R"(["good","good","bad","good"])"));
    OpenImpedanceStage();
    ReportImpedances({6000, 5000, 999, 7000});
    ASSERT_TRUE(NextTick());
    const nlohmann::json impedance = engine::StandardCommands::StateOf(check->gameObject());
    EXPECT_EQ(impedance["stage"], "impedance");
    EXPECT_EQ(impedance["impedanceInRange"], nlohmann::json::parse("[true,true,false,true]"));
    // The driver gets the reading in ohms, not the rounded text: 999.0 here, where the screen
    // would show "1".
    EXPECT_EQ(impedance["impedanceOhms"][2], 999.0);
}

}  // namespace

// The fit check after pairing a second-generation band, on tablet and phone, through the driver on the virtual
// clock: the contact stage's next button that waits for five good counted seconds, the impedance stage's done that
// waits as long for four impedances in range, the check closing with all its pop-ups when the band is lost or
// Bluetooth goes off, and both stages fitting the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kCheckFit{"Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_nextButton"};
constexpr const char* kCheck{"Canvas/SignalQualityCheck"};
constexpr const char* kContactPanel{"Canvas/SignalQualityCheck/sensorContactCheckPanel"};
constexpr const char* kNext{"Canvas/SignalQualityCheck/sensorContactCheckPanel/nextButton"};
constexpr const char* kImpedancePanel{"Canvas/SignalQualityCheck/signalQualityCheckPanel"};
constexpr const char* kCheckDone{"Canvas/SignalQualityCheck/signalQualityCheckPanel/doneButton"};
constexpr const char* kWarning{"Canvas/SignalQualityCheck/signalQualityCheckPanel/Column/middleIndicator"};
const std::vector<std::string> kCheckPopups{"pleaseWaitPopup", "contactCheckPopup", "contactUsPopup",
                                            "signalQualityCheckPopup"};

constexpr float kInRange{120000.0F};
constexpr float kTooHigh{2000000.0F};

json Contact(bool right, bool centerRight, bool centerLeft, bool left) {
    return json{
        {"cmd", "sim.contact"}, {"address", kSecondGeneration}, {"channels", {right, centerRight, centerLeft, left}}};
}

json Impedance(float right, float centerRight, float centerLeft, float left) {
    return json{
        {"cmd", "sim.impedance"}, {"address", kSecondGeneration}, {"ohms", {right, centerRight, centerLeft, left}}};
}

// The check's own state, as the driver describes it.
json CheckState(DevicesApp& app) { return app.State(kCheck); }

bool StageReady(DevicesApp& app, const std::string& stage) {
    const json check = CheckState(app);
    return check.value("stage", "") == stage && check.value("popup", "") == "none";
}

// Pairs the second-generation band and goes on from page 2 to the contact stage, past its please-wait.
void EnterContactStage(DevicesApp& app) {
    app.OpenDevicesPage();
    app.PairFromAddPage(kSecondGeneration);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckFit); }, 3.0)) << "no check-fit button on page 2";
    EXPECT_FALSE(app.Active(kDoneButton)) << "a second-generation band goes on to the fit check";
    app.Tap(kCheckFit);
    ASSERT_TRUE(app.AdvanceUntil([&] { return StageReady(app, "contact"); }, 10.0)) << CheckState(app).dump();
    EXPECT_TRUE(CheckState(app).value("checkActive", false));
    EXPECT_TRUE(app.Active(kContactPanel));
    EXPECT_FALSE(app.Active(kImpedancePanel));
}

// Runs the clock a quarter second at a time until `button` shows, checking on every step that it shows exactly
// when five counted seconds in a row were good, and that the good count rises by one a counted second.
// Returns the seconds it took.
double AdvanceUntilShownAfterFiveGood(DevicesApp& app, const char* button, double limit) {
    double waited{0.0};
    double firstGood{-1.0};
    for (; waited <= limit; waited += 0.25) {
        const json check = CheckState(app);
        const int good{check.value("goodTicks", -1)};
        const bool shown{app.Active(button)};
        EXPECT_EQ(shown, good >= 5) << "after " << waited << " s: " << check.dump();
        EXPECT_LE(good, check.value("ticks", -1)) << check.dump();
        if (good >= 1 && firstGood < 0.0) {
            firstGood = waited;
        }
        if (shown) {
            EXPECT_GE(waited - firstGood, 3.75) << "five good ticks came faster than one a second";
            return waited;
        }
        app.Call(json{{"cmd", "advance"}, {"seconds", 0.25}});
    }
    ADD_FAILURE() << button << " never showed: " << CheckState(app).dump();
    return waited;
}

TEST(FitCheckJourneyTest, NextShowsAfterFiveGoodSecondsAndDoneAfterFiveInRange) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_TRUE(app.started());
        ASSERT_NO_FATAL_FAILURE(EnterContactStage(app));
        EXPECT_EQ(app.LayoutIssues(), "");

        // One electrode without contact: the seconds count, the good ones do not, and next stays hidden.
        ASSERT_EQ(app.Call(Contact(true, false, true, true))["ok"], true);
        ASSERT_TRUE(app.AdvanceUntil(
            [&] {
                return CheckState(app)["contact"] == json::array({"good", "bad", "good", "good"});
            },
            3.0))
            << CheckState(app).dump();
        app.Advance(1.5);
        const int ticksBefore{CheckState(app).value("ticks", -1)};
        app.Advance(3.0);
        json check = CheckState(app);
        EXPECT_EQ(check["goodTicks"], 0) << check.dump();
        EXPECT_GE(check.value("ticks", -1), ticksBefore + 2) << check.dump();
        EXPECT_FALSE(app.Active(kNext));
        EXPECT_EQ(app.LayoutIssues(), "");

        // All four good: next shows with the fifth good second.
        ASSERT_EQ(app.Call(Contact(true, true, true, true))["ok"], true);
        AdvanceUntilShownAfterFiveGood(app, kNext, 9.0);
        EXPECT_EQ(CheckState(app)["contact"], json::array({"good", "good", "good", "good"}));
        EXPECT_EQ(app.LayoutIssues(), "");

        // One bad second hides it again and starts the good count afresh.
        ASSERT_EQ(app.Call(Contact(true, true, true, false))["ok"], true);
        ASSERT_TRUE(app.AdvanceUntil([&] { return !app.Active(kNext); }, 2.5)) << CheckState(app).dump();
        EXPECT_EQ(CheckState(app)["goodTicks"], 0);
        ASSERT_EQ(app.Call(Contact(true, true, true, true))["ok"], true);
        AdvanceUntilShownAfterFiveGood(app, kNext, 9.0);

        // Next switches the band to AC lead-off behind the please-wait, then shows the impedance stage.
        app.Tap(kNext);
        ASSERT_TRUE(app.AdvanceUntil([&] { return StageReady(app, "impedance"); }, 8.0)) << CheckState(app).dump();
        check = CheckState(app);
        EXPECT_EQ(check["sentCommand"], "COMMANDACLEADOFF") << check.dump();
        EXPECT_EQ(check["acknowledgedCommand"], "COMMANDACLEADOFF") << check.dump();
        EXPECT_FALSE(app.Active(kContactPanel));
        EXPECT_TRUE(app.Active(kImpedancePanel));

        // One electrode out of range: the warning shows, the good count stays at zero and done hidden.
        ASSERT_EQ(app.Call(Impedance(kInRange, kTooHigh, kInRange, kInRange))["ok"], true);
        ASSERT_TRUE(app.AdvanceUntil(
            [&] {
                return CheckState(app)["impedanceInRange"] == json::array({true, false, true, true});
            },
            3.0))
            << CheckState(app).dump();
        EXPECT_TRUE(app.Active(kWarning));
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Advance(3.0);
        check = CheckState(app);
        EXPECT_EQ(check["goodTicks"], 0) << check.dump();
        EXPECT_NEAR(check["impedanceOhms"][1].get<double>(), kTooHigh, kTooHigh * 0.02) << check.dump();
        EXPECT_FALSE(app.Active(kCheckDone));

        // All in range: the warning goes and done shows with the fifth good second.
        ASSERT_EQ(app.Call(Impedance(kInRange, kInRange, kInRange, kInRange))["ok"], true);
        AdvanceUntilShownAfterFiveGood(app, kCheckDone, 9.0);
        check = CheckState(app);
        EXPECT_EQ(check["impedanceInRange"], json::array({true, true, true, true})) << check.dump();
        EXPECT_FALSE(app.Active(kWarning));
        EXPECT_EQ(app.LayoutIssues(), "");

        // Done switches the band back to DC lead-off and leaves the check.
        app.Tap(kCheckDone);
        ASSERT_TRUE(app.AdvanceUntil([&] { return CheckState(app).value("stage", "") == "none"; }, 8.0))
            << CheckState(app).dump();
        app.Advance(1.0);  // the panel's transition
        check = CheckState(app);
        EXPECT_EQ(check["sentCommand"], "COMMANDDCLEADOFF") << check.dump();
        EXPECT_EQ(check["acknowledgedCommand"], "COMMANDDCLEADOFF") << check.dump();
        EXPECT_FALSE(app.Active(kImpedancePanel));
        EXPECT_EQ(app.Quit(), 0);
    }
}

// Every pop-up of the check is hidden and the check no longer counts.
void ExpectCheckClosed(DevicesApp& app) {
    const json check = CheckState(app);
    EXPECT_FALSE(check.value("checkActive", true)) << check.dump();
    EXPECT_EQ(check["stage"], "none") << check.dump();
    EXPECT_EQ(check["popup"], "none") << check.dump();
    EXPECT_FALSE(app.Active(kContactPanel));
    EXPECT_FALSE(app.Active(kImpedancePanel));
    for (const std::string& popup : kCheckPopups) {
        EXPECT_FALSE(app.Active(std::string{kCheck} + "/" + popup)) << popup;
    }
}

// Runs one frame at a time until `popup` begins to open, so that what comes next lands inside its opening.
bool FrameUntilPopupOpens(DevicesApp& app, const std::string& popup, int frames) {
    for (int i{0}; i < frames; ++i) {
        if (CheckState(app).value("popup", "") == popup) {
            return true;
        }
        app.Call(json{{"cmd", "frames"}, {"count", 1}});
    }
    return false;
}

TEST(FitCheckJourneyTest, LosingTheBandOrBluetoothClosesTheCheckAndItsPopups) {
    const json drop{{"cmd", "sim.drop"}, {"address", kSecondGeneration}};
    const json bluetoothOff{{"cmd", "sim.bluetooth"}, {"on", false}};
    enum class When { ContactStage, AdviceOpening, PleaseWaitOpening, ImpedanceStage };
    struct Case {
        const char* name;
        const char* device;
        json fault;
        When when;
        // A back button is tapped instead of a fault: the band is disconnected too.
        const char* back;
    };
    const std::vector<Case> cases{
        {"band lost as the advice opens", "tablet", drop, When::AdviceOpening, nullptr},
        {"Bluetooth off as the advice opens", "phone", bluetoothOff, When::AdviceOpening, nullptr},
        {"band lost as please wait opens", "phone", drop, When::PleaseWaitOpening, nullptr},
        {"Bluetooth off in the impedance stage", "tablet", bluetoothOff, When::ImpedanceStage, nullptr},
        {"back from the contact stage", "phone", nullptr, When::ContactStage,
         "Canvas/SignalQualityCheck/sensorContactCheckPanel/TitleBar/backButton_main"},
        {"back from the impedance stage", "tablet", nullptr, When::ImpedanceStage,
         "Canvas/SignalQualityCheck/signalQualityCheckPanel/TitleBar/backButton_graph"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(c.device)};
        ASSERT_TRUE(app.started());
        ASSERT_NO_FATAL_FAILURE(EnterContactStage(app));
        if (c.when == When::ContactStage) {
            app.Advance(2.0);
        } else if (c.when == When::AdviceOpening) {
            // Thirty counted seconds without a good fit bring the advice to adjust the band; the fault comes in
            // the frame after it began to open.
            ASSERT_EQ(app.Call(Contact(false, true, true, true))["ok"], true);
            ASSERT_TRUE(app.AdvanceUntil([&] { return CheckState(app).value("ticks", 0) >= 29; }, 40.0))
                << CheckState(app).dump();
            ASSERT_TRUE(FrameUntilPopupOpens(app, "contactCheck", 120)) << CheckState(app).dump();
            EXPECT_EQ(CheckState(app)["popupRepeats"], 1);
        } else {
            ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kNext); }, 9.0)) << CheckState(app).dump();
            app.Tap(kNext);
            if (c.when == When::PleaseWaitOpening) {
                ASSERT_TRUE(FrameUntilPopupOpens(app, "pleaseWait", 10)) << CheckState(app).dump();
            } else {
                ASSERT_TRUE(app.AdvanceUntil([&] { return StageReady(app, "impedance"); }, 8.0))
                    << CheckState(app).dump();
            }
        }
        if (c.back != nullptr) {
            app.Tap(c.back);
        } else {
            ASSERT_EQ(app.Call(c.fault)["ok"], true);
        }
        ASSERT_TRUE(app.AdvanceUntil([&] { return !CheckState(app).value("checkActive", true); }, 3.0))
            << CheckState(app).dump();
        app.Advance(1.0);  // the panels' transitions
        ExpectCheckClosed(app);
        EXPECT_NE(app.ConnectionState(), 4) << "the band is no longer connected";
        // Nothing of the check comes back on its own.
        app.Advance(5.0);
        ExpectCheckClosed(app);
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(FitCheckJourneyTest, AnAnswerToAnotherCommandSaysTheRequestTimedOutAndNextTriesAgain) {
    const testsupport::TempDir temp;
    DevicesApp app{temp.path() / "data", DevicesApp::Options::On("tablet")};
    ASSERT_TRUE(app.started());
    ASSERT_NO_FATAL_FAILURE(EnterContactStage(app));
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kNext); }, 9.0)) << CheckState(app).dump();
    // Next sends AC lead-off; another command sent at once is answered after it, so the last answer is not AC's.
    app.Tap(kNext);
    ASSERT_EQ(app.Call(json{{"cmd", "headband.send"}, {"command", "COMMAND_CAL_STOP"}})["ok"], true);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.PopUpText().has_value(); }, 3.0)) << CheckState(app).dump();
    EXPECT_EQ(app.PopUpText(), DevicesApp::English("Popup_RequestTimeout"));
    json check = CheckState(app);
    EXPECT_EQ(check["sentCommand"], "COMMANDACLEADOFF") << check.dump();
    EXPECT_EQ(check["acknowledgedCommand"], "COMMANDCALSTOP") << check.dump();
    EXPECT_EQ(check["stage"], "contact") << "the panels stay as they were: " << check.dump();
    EXPECT_TRUE(app.Active(kContactPanel));
    EXPECT_FALSE(app.Active(kImpedancePanel));
    EXPECT_EQ(app.LayoutIssues(), "");

    // Its OK closes it, and next, still offered, switches the band again.
    app.Tap(kPopUpOk);
    ASSERT_TRUE(app.AdvanceUntil([&] { return !app.PopUpText().has_value(); }, 2.0));
    ASSERT_TRUE(app.Active(kNext));
    app.Tap(kNext);
    ASSERT_TRUE(app.AdvanceUntil([&] { return StageReady(app, "impedance"); }, 8.0)) << CheckState(app).dump();
    check = CheckState(app);
    EXPECT_EQ(check["acknowledgedCommand"], "COMMANDACLEADOFF") << check.dump();
    EXPECT_FALSE(app.Active(kContactPanel));
    EXPECT_EQ(app.Quit(), 0);
}

TEST(FitCheckJourneyTest, BothStagesFitInGerman) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device, "de_DE")};
        ASSERT_TRUE(app.started());
        ASSERT_NO_FATAL_FAILURE(EnterContactStage(app));
        EXPECT_NE(app.Text(std::string{kNext} + "/Label"), DevicesApp::English("UI_Next"));
        ASSERT_EQ(app.Call(Contact(true, false, true, true))["ok"], true);
        app.Advance(2.0);
        EXPECT_EQ(app.LayoutIssues(), "");
        ASSERT_EQ(app.Call(Contact(true, true, true, true))["ok"], true);
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kNext); }, 9.0)) << CheckState(app).dump();
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap(kNext);
        ASSERT_TRUE(app.AdvanceUntil([&] { return StageReady(app, "impedance"); }, 8.0)) << CheckState(app).dump();
        ASSERT_EQ(app.Call(Impedance(kInRange, kTooHigh, kInRange, kInRange))["ok"], true);
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kWarning); }, 3.0));
        EXPECT_EQ(app.LayoutIssues(), "");
        ASSERT_EQ(app.Call(Impedance(kInRange, kInRange, kInRange, kInRange))["ok"], true);
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckDone); }, 9.0)) << CheckState(app).dump();
        EXPECT_EQ(app.LayoutIssues(), "");
        EXPECT_EQ(app.Quit(), 0);
    }
}

}  // namespace
}  // namespace e2e

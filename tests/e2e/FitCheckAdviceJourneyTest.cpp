// The fit check's advice through the driver on the virtual clock, on tablet and phone: the contact stage's advice
// every thirty counted seconds in the cycle contact check, contact check, contact us, with counting paused while one
// shows; the impedance stage's advice after sixty counted seconds and then every thirty, the third offering retry or
// proceed, each answer clearing the pop-up flag with its own effect; and a band worn upside down.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kCheckFit{"Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_nextButton"};
constexpr const char* kCheck{"Canvas/SignalQualityCheck"};
constexpr const char* kNext{"Canvas/SignalQualityCheck/sensorContactCheckPanel/nextButton"};
constexpr const char* kCheckDone{"Canvas/SignalQualityCheck/signalQualityCheckPanel/doneButton"};
constexpr const char* kContactPanel{"Canvas/SignalQualityCheck/sensorContactCheckPanel"};
constexpr const char* kImpedancePanel{"Canvas/SignalQualityCheck/signalQualityCheckPanel"};
constexpr const char* kContactCheckOk{"Canvas/SignalQualityCheck/contactCheckPopup/Card/okButton"};
constexpr const char* kContactUsOk{"Canvas/SignalQualityCheck/contactUsPopup/Card/okButton"};
constexpr const char* kAdvice{"Canvas/SignalQualityCheck/signalQualityCheckPopup"};
constexpr const char* kAdviceMessage{"Canvas/SignalQualityCheck/signalQualityCheckPopup/Card/Message"};
constexpr const char* kAdviceOk{"Canvas/SignalQualityCheck/signalQualityCheckPopup/Card/okButton"};
constexpr const char* kAdviceRetry{"Canvas/SignalQualityCheck/signalQualityCheckPopup/Card/retryButton"};
constexpr const char* kAdviceProceed{"Canvas/SignalQualityCheck/signalQualityCheckPopup/Card/proceedButton"};

json CheckState(DevicesApp& app) { return app.State(kCheck); }

bool StageReady(DevicesApp& app, const std::string& stage) {
    const json check = CheckState(app);
    return check.value("stage", "") == stage && check.value("popup", "") == "none";
}

json Contact(bool right, bool centerRight, bool centerLeft, bool left) {
    return json{
        {"cmd", "sim.contact"}, {"address", kSecondGeneration}, {"channels", {right, centerRight, centerLeft, left}}};
}

void EnterContactStage(DevicesApp& app) {
    app.OpenDevicesPage();
    app.PairFromAddPage(kSecondGeneration);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckFit); }, 3.0)) << "no check-fit button on page 2";
    app.Tap(kCheckFit);
    ASSERT_TRUE(app.AdvanceUntil([&] { return StageReady(app, "contact"); }, 10.0)) << CheckState(app).dump();
}

void EnterImpedanceStage(DevicesApp& app) {
    ASSERT_NO_FATAL_FAILURE(EnterContactStage(app));
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kNext); }, 9.0)) << CheckState(app).dump();
    app.Tap(kNext);
    ASSERT_TRUE(app.AdvanceUntil([&] { return StageReady(app, "impedance"); }, 8.0)) << CheckState(app).dump();
}

// Runs the clock a quarter second at a time, below a tick's length, until `popup` shows; checks that no pop-up of
// the check showed before it. Answers the highest tick count seen before it showed (-1 when it never did), so that
// a pop-up that comes with the thirtieth counted second answers 29.
int TicksBeforePopup(DevicesApp& app, const std::string& popup, double limitSeconds) {
    int highest{0};
    for (double waited{0.0}; waited <= limitSeconds; waited += 0.25) {
        const json check = CheckState(app);
        const std::string shown{check.value("popup", "")};
        if (shown == popup) {
            EXPECT_EQ(check["ticks"], 0) << "the count starts afresh with the pop-up: " << check.dump();
            return highest;
        }
        EXPECT_EQ(shown, "none") << check.dump();
        highest = std::max(highest, check.value("ticks", -1));
        app.Call(json{{"cmd", "advance"}, {"seconds", 0.25}});
    }
    ADD_FAILURE() << popup << " never showed: " << CheckState(app).dump();
    return -1;
}

// While a pop-up shows, nothing is counted.
void ExpectCountingPaused(DevicesApp& app, const char* button) {
    const json before = CheckState(app);
    app.Advance(4.0);
    const json after = CheckState(app);
    EXPECT_EQ(after["ticks"], before["ticks"]) << after.dump();
    EXPECT_EQ(after["goodTicks"], 0) << after.dump();
    EXPECT_EQ(after["popup"], before["popup"]) << after.dump();
    EXPECT_FALSE(app.Active(button)) << "the stage's button hides with the advice";
}

// Taps an answer of a pop-up once it has opened, and waits until it has closed.
void Answer(DevicesApp& app, const char* button) {
    ASSERT_TRUE(app.Active(button)) << button;
    app.Tap(button);
    ASSERT_TRUE(app.AdvanceUntil([&] { return CheckState(app).value("popup", "") == "none"; }, 1.5))
        << CheckState(app).dump();
}

TEST(FitCheckAdviceJourneyTest, ContactAdviceEveryThirtyCountedSecondsThenContactUs) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_TRUE(app.started());
        ASSERT_NO_FATAL_FAILURE(EnterContactStage(app));

        // A good fit whose next is never pressed: the thirtieth counted second hides next and advises.
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kNext); }, 9.0)) << CheckState(app).dump();
        EXPECT_EQ(TicksBeforePopup(app, "contactCheck", 40.0), 29);
        EXPECT_EQ(CheckState(app)["popupRepeats"], 1);
        ExpectCountingPaused(app, kNext);
        EXPECT_EQ(app.LayoutIssues(), "");
        ASSERT_NO_FATAL_FAILURE(Answer(app, kContactCheckOk));

        // A poor fit: the same advice once more, then the advice to contact us, each thirty counted seconds on.
        ASSERT_EQ(app.Call(Contact(true, true, false, true))["ok"], true);
        EXPECT_EQ(TicksBeforePopup(app, "contactCheck", 40.0), 29);
        EXPECT_EQ(CheckState(app)["popupRepeats"], 2);
        app.Advance(0.5);
        ASSERT_NO_FATAL_FAILURE(Answer(app, kContactCheckOk));
        EXPECT_EQ(TicksBeforePopup(app, "contactUs", 40.0), 29);
        EXPECT_EQ(CheckState(app)["popupRepeats"], 0);
        ExpectCountingPaused(app, kNext);
        EXPECT_EQ(app.LayoutIssues(), "");
        ASSERT_NO_FATAL_FAILURE(Answer(app, kContactUsOk));

        // The cycle begins again, and the stage is still open under it all.
        EXPECT_EQ(TicksBeforePopup(app, "contactCheck", 40.0), 29);
        EXPECT_EQ(CheckState(app)["stage"], "contact");
        EXPECT_TRUE(app.Active(kContactPanel));
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(FitCheckAdviceJourneyTest, ImpedanceAdviceAfterSixtyThenEveryThirtyAndItsThreeAnswers) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_TRUE(app.started());
        ASSERT_NO_FATAL_FAILURE(EnterImpedanceStage(app));
        ASSERT_EQ(app.Call(json{{"cmd", "sim.impedance"},
                                {"address", kSecondGeneration},
                                {"ohms", {6000.0, 5000.0, 2000000.0, 7000.0}}})["ok"],
                  true);

        // Two rounds: the first ends in retry, which counts the stage afresh; the second in proceed.
        for (const char* last : {kAdviceRetry, kAdviceProceed}) {
            SCOPED_TRACE(last);
            for (int round{0}; round < 3; ++round) {
                SCOPED_TRACE(round);
                EXPECT_EQ(TicksBeforePopup(app, "signalQuality", 70.0), round == 0 ? 59 : 29);
                json check = CheckState(app);
                EXPECT_TRUE(check.value("popupActive", false)) << check.dump();
                ExpectCountingPaused(app, kCheckDone);
                const bool ordinary{round < 2};
                EXPECT_EQ(app.Text(kAdviceMessage),
                          DevicesApp::English(ordinary ? "UI_SignalQualityCheckDesc" : "UI_SignalQualityCheckDesc2"));
                EXPECT_EQ(app.Active(kAdviceOk), ordinary);
                EXPECT_EQ(app.Active(kAdviceRetry), !ordinary);
                EXPECT_EQ(app.Active(kAdviceProceed), !ordinary);
                EXPECT_EQ(app.LayoutIssues(), "");
                if (!ordinary && last == kAdviceProceed) {
                    break;
                }
                ASSERT_NO_FATAL_FAILURE(Answer(app, ordinary ? kAdviceOk : last));
                check = CheckState(app);
                EXPECT_FALSE(check.value("popupActive", true)) << check.dump();
                EXPECT_EQ(check["stage"], "impedance") << check.dump();
            }
        }

        // Proceed leaves the check without a good signal: DC lead-off again, and the band stays connected.
        app.Tap(kAdviceProceed);
        EXPECT_FALSE(CheckState(app).value("popupActive", true));
        ASSERT_TRUE(app.AdvanceUntil([&] { return CheckState(app).value("stage", "") == "none"; }, 8.0))
            << CheckState(app).dump();
        app.Advance(1.0);
        const json check = CheckState(app);
        EXPECT_FALSE(check.value("checkActive", true)) << check.dump();
        EXPECT_EQ(check["popup"], "none") << check.dump();
        EXPECT_EQ(check["sentCommand"], "COMMANDDCLEADOFF") << check.dump();
        EXPECT_EQ(check["acknowledgedCommand"], "COMMANDDCLEADOFF") << check.dump();
        EXPECT_FALSE(app.Active(kImpedancePanel));
        EXPECT_FALSE(app.Active(kAdvice));
        EXPECT_EQ(app.ConnectionState(), 4);
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(FitCheckAdviceJourneyTest, EveryMarkIsRedWhileTheBandIsUpsideDown) {
    const testsupport::TempDir temp;
    DevicesApp app{temp.path() / "data", DevicesApp::Options::On("phone")};
    ASSERT_TRUE(app.started());
    ASSERT_NO_FATAL_FAILURE(EnterContactStage(app));
    const json allGood = json::array({"good", "good", "good", "good"});
    ASSERT_TRUE(app.AdvanceUntil([&] { return CheckState(app)["contact"] == allGood; }, 3.0)) << CheckState(app).dump();
    const json upsideDown{{"cmd", "sim.upsidedown"}, {"address", kSecondGeneration}, {"on", true}};
    ASSERT_EQ(app.Call(upsideDown)["ok"], true);
    ASSERT_TRUE(app.AdvanceUntil(
        [&] {
            return CheckState(app)["contact"] == json::array({"bad", "bad", "bad", "bad"});
        },
        3.0))
        << CheckState(app).dump();
    // Every electrode still has contact: the marks show the posture, while the count goes by the contact alone.
    app.Advance(3.0);
    EXPECT_EQ(CheckState(app)["contact"], json::array({"bad", "bad", "bad", "bad"}));
    EXPECT_GE(CheckState(app).value("goodTicks", 0), 2) << CheckState(app).dump();
    EXPECT_EQ(app.LayoutIssues(), "");
    ASSERT_EQ(app.Call(json{{"cmd", "sim.upsidedown"}, {"address", kSecondGeneration}, {"on", false}})["ok"], true);
    ASSERT_TRUE(app.AdvanceUntil([&] { return CheckState(app)["contact"] == allGood; }, 3.0)) << CheckState(app).dump();
    EXPECT_EQ(app.Quit(), 0);
}

}  // namespace
}  // namespace e2e

// Motion marks on the dashboard of the running app, on the virtual clock: with the "head movement" scenario the
// block after each turn of the band is shaded on the mental-state and the band curves as it arrives, and the
// statistics page counts them; a still band shades and counts nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/DashboardApp.h"
#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kHeadMovementBand{"C4:64:E3:5A:70:08_TALVIK"};
constexpr const char* kCheckFit{"Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_nextButton"};
constexpr const char* kNext{"Canvas/SignalQualityCheck/sensorContactCheckPanel/nextButton"};
constexpr const char* kCheckDone{"Canvas/SignalQualityCheck/signalQualityCheckPanel/doneButton"};
constexpr const char* kMental{"Canvas/DashboardPanel/Pages/EEGPage/Grid/MentalStatesPanel"};
constexpr const char* kBands{"Canvas/DashboardPanel/Pages/EEGPage/Grid/FrequencyBandsPanel"};
constexpr const char* kMovingCount{"Canvas/DashboardPanel/Pages/EEGPage/StatisticsPage/UI_MovingBlocks/Value"};

// A second-generation band's way to the dashboard: paired, then through the fit check with a good fit.
void OpenDashboardThroughTheFitCheck(DevicesApp& app, const std::string& address) {
    app.OpenDevicesPage();
    app.PairFromAddPage(address);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckFit); }, 3.0));
    app.Tap(kCheckFit);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kNext); }, 15.0));
    app.Tap(kNext);
    ASSERT_EQ(
        app.Call(json{
            {"cmd", "sim.impedance"}, {"address", address}, {"ohms", {120000.0, 120000.0, 120000.0, 120000.0}}})["ok"],
        true);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckDone); }, 20.0));
    app.Tap(kCheckDone);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kDashboard).value("liveFeedIsOn", false); }, 5.0));
}

json Shaded(DevicesApp& app, const char* panel) { return app.State(panel).value("motionShaded", json{}); }

struct Watched {
    int movingBlocks{0};
    // Blocks whose verdict was "moving" while the newest shading of a panel said otherwise, or the reverse.
    int mismatches{0};
};

// Runs `seconds` a second at a time (a block a second) and compares the newest shading of both panels with the
// motion detector's verdict on the last block.
Watched Watch(DevicesApp& app, int seconds) {
    Watched watched;
    const int before{app.Call(json{{"cmd", "osc.state"}}).value("movingBlocks", 0)};
    for (int i{0}; i < seconds; ++i) {
        app.Advance(1.0);
        const bool moving{app.Call(json{{"cmd", "osc.state"}}).value("moving", false)};
        for (const char* panel : {kMental, kBands}) {
            if (Shaded(app, panel).value("newest", !moving) != moving) {
                ++watched.mismatches;
            }
        }
    }
    watched.movingBlocks = app.Call(json{{"cmd", "osc.state"}}).value("movingBlocks", 0) - before;
    return watched;
}

std::string MovingCountShown(DevicesApp& app) {
    app.Tap(kStatisticsButton);
    app.Advance(0.5);
    return app.Text(kMovingCount);
}

class MotionMarksJourneyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MotionMarksJourneyTest, TheBlocksAfterEachTurnAreShadedOnBothPanelsAndCounted) {
    testsupport::TempDir dir;
    DevicesApp app{dir.path(), DevicesApp::Options::On(GetParam())};
    ASSERT_TRUE(app.started());
    ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "head-movement.json"}})["ok"], true);
    ASSERT_NO_FATAL_FAILURE(OpenDashboardThroughTheFitCheck(app, kHeadMovementBand));
    ASSERT_EQ(Shaded(app, kMental).value("blocks", -1), 0);

    // The turn back at 24.5 s, then the one-second turn from 40.5 s: two neighbouring blocks, one stretch.
    const Watched watched{Watch(app, 30)};
    EXPECT_EQ(watched.mismatches, 0);
    EXPECT_EQ(watched.movingBlocks, 3);
    for (const char* panel : {kMental, kBands}) {
        SCOPED_TRACE(panel);
        const json shaded = Shaded(app, panel);
        EXPECT_EQ(shaded.value("blocks", -1), 3) << shaded.dump();
        EXPECT_EQ(shaded.value("stretches", -1), 2) << shaded.dump();
    }
    app.Screenshot(std::string{"motion_marks_dashboard_"} + GetParam() + ".png");
    EXPECT_EQ(MovingCountShown(app), "3");
    EXPECT_EQ(app.LayoutIssues(), "");
    app.Screenshot(std::string{"motion_marks_statistics_"} + GetParam() + ".png");
}

INSTANTIATE_TEST_SUITE_P(Profiles, MotionMarksJourneyTest, ::testing::Values("tablet", "phone"));

TEST(MotionMarksStillJourneyTest, AStillBandShadesAndCountsNothing) {
    testsupport::TempDir dir;
    DevicesApp app{dir.path()};
    ASSERT_TRUE(app.started());
    ASSERT_NO_FATAL_FAILURE(OpenDashboardThroughTheFitCheck(app, kSecondGeneration));
    const Watched watched{Watch(app, 90)};
    EXPECT_EQ(watched.mismatches, 0);
    EXPECT_EQ(watched.movingBlocks, 0);
    for (const char* panel : {kMental, kBands}) {
        EXPECT_EQ(Shaded(app, panel).value("blocks", -1), 0) << panel;
    }
    EXPECT_EQ(MovingCountShown(app), "0");
}

}  // namespace
}  // namespace e2e

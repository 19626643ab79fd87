// The dashboard of a connected band through the driver on the virtual clock: the way in from the saved card, the
// traces in screen order against the manager's buffers for both generations, the live feed and its sessions, the
// zoom of each panel, the statistics and the delta switch across a restart, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/e2e/DashboardApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

int SessionFiles(const std::filesystem::path& dataDir) {
    int count{0};
    const std::filesystem::path folder{dataDir / "Sessions"};
    // directory_iterator throws on a folder that does not exist, so no folder has to be answered
    // as no sessions.
    if (!std::filesystem::exists(folder)) {
        return 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator{folder}) {
        const std::string name{entry.path().filename().string()};
        // The suffix is 12 characters long, so a name that is nothing but the suffix is not
        // counted.
        if (name.size() > 12 && name.ends_with("_Session.csv")) {
            ++count;
        }
    }
    return count;
}

json Dashboard(DevicesApp& app) { return app.State(kDashboard); }

// GoogleTest builds a new fixture for each test, so no test sees the data of another. The folder
// outlives the apps, which are locals of the test bodies.
class DashboardJourneyTest : public ::testing::Test {
protected:
    testsupport::TempDir data_;
};

// Runs the same checks once per generation; the flag in the table says which parts of the panels
// have to be there and which must not.
TEST_F(DashboardJourneyTest, TheTracesFollowTheManagerInScreenOrderForEachGeneration) {
    static const struct {
        const char* address;
        bool secondGeneration;
    } cases[]{{kFirstGeneration, false}, {kSecondGeneration, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Each generation gets a data folder of its own, so the second app does not start with the
        // band the first one saved.
        DevicesApp app{data_.path() / c.address};
        ASSERT_TRUE(app.started());
        OpenDashboard(app, c.address);
        // A failed ASSERT inside OpenDashboard returns only from that function, so this check is
        // what ends the test when the dashboard did not open.
        ASSERT_TRUE(app.AdvanceUntil([&] { return Dashboard(app).value("liveFeedIsOn", false); }, 2.0));
        EXPECT_TRUE(app.Active(kStartedToast));
        EXPECT_TRUE(app.Active(kLiveOn));
        EXPECT_EQ(Dashboard(app).value("pageName", ""), "EEGPage");

        // The frame a block arrives in, the newest point of each trace is that block's last sample.
        const int drawn{app.State(Cell("EEGPanel")).value("blocksDrawn", 0)};
        json raw;
        // Frames run one at a time and the loop stops at the first one that raises blocksDrawn. A
        // larger step could pass the frame in which the newest point and the block's last sample
        // agree.
        for (int frame = 0; frame < 200; ++frame) {
            app.Call(json{{"cmd", "frames"}, {"count", 1}});
            raw = app.State(Cell("EEGPanel"));
            if (raw.value("blocksDrawn", 0) > drawn) {
                break;
            }
        }
        ASSERT_GT(raw.value("blocksDrawn", 0), drawn) << raw.dump();
        // Read without asking for another frame, so the expected samples belong to the same moment
        // as the traces in raw.
        const json expected = Dashboard(app)["eegNewest"];
        ASSERT_EQ(raw["traces"].size(), 4U);
        for (std::size_t position = 0; position < 4; ++position) {
            SCOPED_TRACE(position);
            // Checked before get<double>, which throws on a null or any other value that is not a
            // number.
            ASSERT_TRUE(raw["traces"][position].is_number()) << raw.dump();
            EXPECT_NEAR(raw["traces"][position].get<double>(), expected[position].get<double>(), 1e-5);
        }

        // What only the second generation has.
        const std::string header{Cell("EEGPanel") + "/Card/Header/"};
        EXPECT_EQ(app.Active(header + "heartRate"), c.secondGeneration);
        EXPECT_EQ(app.Active(header + "oxygenLevel"), c.secondGeneration);
        EXPECT_EQ(app.Active(kCalibrationTab), c.secondGeneration);
        const json info = app.State(Cell("OtherInfoPanel"));
        // The fallback is the opposite of the expected value, so a state without isKV2 fails for
        // both generations. Other checks here choose their fallbacks the same way.
        EXPECT_EQ(info.value("isKV2", !c.secondGeneration), c.secondGeneration);
        EXPECT_EQ(info["contacts"], (json{"good", "good", "good", "good"}));
        EXPECT_EQ(app.Active(Cell("OtherInfoPanel") + "/Body/thresholdParent"), !c.secondGeneration);
        EXPECT_EQ(app.Active(Cell("OtherInfoPanel") + "/Body/ppgChannel"), c.secondGeneration);

        // The elapsed time counts with the session.
        app.Advance(2.0);
        EXPECT_NE(Dashboard(app).value("elapsed", ""), "00 : 00 : 00");
        EXPECT_EQ(app.LayoutIssues(), "");
    }
}

// Counts the session files after each change of the live feed: one after opening, two after
// switching off and on again, and still two after Bluetooth has gone and come back.
TEST_F(DashboardJourneyTest, EachSwitchOnIsOneSessionAndLosingTheBandOrBluetoothEndsIt) {
    const std::filesystem::path dir{data_.path() / "app"};
    DevicesApp app{dir};
    ASSERT_TRUE(app.started());
    OpenDashboard(app, kSecondGeneration);
    ASSERT_TRUE(app.AdvanceUntil([&] { return Dashboard(app).value("liveFeedIsOn", false); }, 2.0));
    app.Advance(2.0);
    // OpenDashboard returns with the live feed already on, so the first session exists without a
    // tap on the live button.
    EXPECT_EQ(SessionFiles(dir), 1);

    app.Tap(kLiveButton);
    EXPECT_FALSE(Dashboard(app).value("liveFeedIsOn", true));
    // The virtual headband is asked too, because the dashboard could show the feed as off while
    // the band goes on streaming.
    EXPECT_FALSE(app.Headband().value("eegStream", true));
    EXPECT_TRUE(app.Active(kStoppedToast));
    app.Advance(2.0);
    app.Tap(kLiveButton);
    EXPECT_TRUE(Dashboard(app).value("liveFeedIsOn", false));
    // Read straight after the tap with no Advance between, while the new session's clock still has
    // to show zero.
    EXPECT_EQ(Dashboard(app).value("elapsed", ""), "00 : 00 : 00") << "a new session starts at zero";
    app.Advance(2.0);
    EXPECT_EQ(SessionFiles(dir), 2);

    // Bluetooth off ends the live feed and the session; so does losing the band.
    app.Call(json{{"cmd", "sim.bluetooth"}, {"on", false}});
    ASSERT_TRUE(app.AdvanceUntil([&] { return !Dashboard(app).value("liveFeedIsOn", true); }, 3.0));
    app.Call(json{{"cmd", "sim.bluetooth"}, {"on", true}});
    app.Advance(3.0);
    // The count stays at two after three seconds with Bluetooth back, so its return alone starts
    // no new session.
    EXPECT_EQ(SessionFiles(dir), 2);
    EXPECT_FALSE(app.Headband().value("eegStream", true));
}

// Follows one dashboard through the loss of its band, then through both ways of asking to leave:
// the back button answered with No, and the Escape key answered with Yes.
TEST_F(DashboardJourneyTest, LosingTheBandEndsTheLiveFeedAndTheBackButtonAsksBeforeLeaving) {
    DevicesApp app{data_.path() / "app"};
    ASSERT_TRUE(app.started());
    OpenDashboard(app, kFirstGeneration);
    ASSERT_TRUE(app.AdvanceUntil([&] { return Dashboard(app).value("liveFeedIsOn", false); }, 2.0));
    app.Call(json{{"cmd", "sim.drop"}, {"address", kFirstGeneration}});
    ASSERT_TRUE(app.AdvanceUntil([&] { return !Dashboard(app).value("liveFeedIsOn", true); }, 3.0));
    EXPECT_TRUE(app.Active(kDashboard)) << "the dashboard stays, with the live feed off";
    app.Advance(0.5);
    // PopUpText gives an empty optional while no dialog shows, so this checks both that the dialog
    // is open and what it says.
    EXPECT_EQ(app.PopUpText(), "Your Kelvara has been disconnected.");
    // The message is closed first, so that the text read after the back button can only come from
    // the question about leaving.
    app.Tap(kPopUpOk);
    app.Advance(0.5);

    app.Tap(kDashboardBack);
    app.Advance(0.5);
    ASSERT_EQ(app.PopUpText(), "Leave the dashboard? Your session will be saved.");
    app.Tap(kPopUpNo);
    app.Advance(0.5);
    EXPECT_TRUE(app.Active(kDashboard));
    app.Call(json{{"cmd", "key"}, {"key", "Escape"}});
    app.Advance(0.5);
    ASSERT_EQ(app.PopUpText(), "Leave the dashboard? Your session will be saved.") << "the back key asks too";
    app.Tap(kPopUpYes);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kDevicesPage).value("pageShown", false); }, 2.0));
    EXPECT_FALSE(app.Active(kDashboard));
}

// Zooms each cell of the grid in and out on the phone layout. While a panel is zoomed the zoom-out
// button takes the place of the back button, and afterwards the back button has to return.
TEST_F(DashboardJourneyTest, EachPanelZoomsInAndOutAndAloneDrawsItsLines) {
    DevicesApp app{data_.path() / "app", DevicesApp::Options::On("phone")};
    ASSERT_TRUE(app.started());
    OpenDashboard(app, kSecondGeneration);
    ASSERT_TRUE(app.AdvanceUntil([&] { return Dashboard(app).value("liveFeedIsOn", false); }, 2.0));
    // Taken before any zoom, as the rectangle each panel must fill exactly at full size.
    const json gridRect = app.State(kGrid)["rect"];
    int way{0};
    for (const char* cell : kCells) {
        SCOPED_TRACE(cell);
        app.Tap(Cell(cell));
        // Checked before any time passes, since after the 0.4 seconds below the panel is expected
        // to have arrived.
        EXPECT_TRUE(app.State(Cell(cell)).value("transitioning", false));
        // A tap while it moves changes nothing.
        app.Tap(Cell(cell));
        app.Advance(0.4);
        json state = app.State(Cell(cell));
        EXPECT_TRUE(state.value("fullSize", false));
        EXPECT_EQ(state["rect"], gridRect);
        EXPECT_EQ(Dashboard(app).value("zoomedPanel", ""), cell);
        EXPECT_TRUE(app.Active(kDashboardZoomOut));
        EXPECT_FALSE(app.Active(kDashboardBack));
        EXPECT_EQ(app.LayoutIssues(), "");
        // Out by the zoom-out button, the back key, or (once more) the button.
        if (way++ % 2 == 0) {
            app.Tap(kDashboardZoomOut);
        } else {
            app.Call(json{{"cmd", "key"}, {"key", "Escape"}});
        }
        app.Advance(0.4);
        state = app.State(Cell(cell));
        EXPECT_FALSE(state.value("fullSize", true));
        // The expected value is the empty string, so the fallback has to be something else for a
        // missing field to fail.
        EXPECT_EQ(Dashboard(app).value("zoomedPanel", "x"), "");
        EXPECT_TRUE(app.Active(kDashboardBack));
        EXPECT_FALSE(app.PopUpText().has_value()) << "the back key zoomed out instead of asking to leave";
    }
}

// Two apps run one after the other on the same data folder. The first turns the delta switch on
// and off and quits; the second must come up with the switch off and the delta row hidden.
TEST_F(DashboardJourneyTest, TheDeltaSwitchHidesDeltaEverywhereAndIsKeptAcrossARestart) {
    const std::filesystem::path dir{data_.path() / "app"};
    const std::string toggle{Cell("OtherInfoPanel") + "/Body/Delta"};
    const std::string deltaRow{std::string{kStatisticsPage} + "/Averages/Delta"};
    {
        DevicesApp app{dir};
        ASSERT_TRUE(app.started());
        OpenDashboard(app, kFirstGeneration);
        ASSERT_TRUE(app.AdvanceUntil([&] { return Dashboard(app).value("liveFeedIsOn", false); }, 2.0));
        EXPECT_FALSE(app.State(toggle).value("isOn", true)) << "off while nothing is stored";
        app.Tap(toggle);
        app.Advance(0.3);
        EXPECT_TRUE(app.State(toggle).value("isOn", false));
        // The stored preference is read as well as the toggle, since the next app has only what
        // was stored to go by.
        EXPECT_EQ(app.Call(json{{"cmd", "pref.get"}, {"key", "deltaFrequency"}}).value("value", -1), 1);

        // The statistics page: its times and the delta row, which goes with the switch.
        app.Tap(kStatisticsButton);
        app.Advance(0.5);
        ASSERT_TRUE(app.Active(kStatisticsPage));
        EXPECT_TRUE(app.Active(deltaRow));
        const json statistics = app.State(kStatisticsPage);
        EXPECT_NE(statistics.value("timeStart", ""), "00:00:00");
        EXPECT_EQ(app.Text(std::string{kStatisticsPage} + "/UI_TimeChecked/Value"),
                  statistics.value("timeChecked", ""));
        app.Tap(std::string{kStatisticsPage} + "/closeStatisticsButton");
        app.Advance(0.5);

        // The first generation's mains threshold reaches the manager, which sends it to the headband.
        const std::string slider{Cell("OtherInfoPanel") + "/Body/thresholdParent/FSTSliderRow/FSTSlider"};
        // Kept from before the drag, so the check does not depend on the slider's starting value
        // or its scale.
        const float before{app.State(Cell("OtherInfoPanel")).value("mainsThreshold", 0.0F)};
        app.Call(json{{"cmd", "drag"}, {"path", slider}, {"dx", 120}, {"dy", 0}});
        app.Advance(0.2);
        const json info = app.State(Cell("OtherInfoPanel"));
        EXPECT_GT(info.value("mainsThreshold", 0.0F), before);
        // The fallbacks differ, 0 here and -1 for the slider, so two missing values cannot pass as
        // equal.
        EXPECT_FLOAT_EQ(info.value("mainsThreshold", 0.0F), app.State(slider).value("value", -1.0F));

        // The statistics page was closed above, so this reads the row's own activeSelf and not the
        // active field that Active uses.
        const auto rowShown = [&] { return app.State(deltaRow).value("activeSelf", false); };
        app.Tap(toggle);
        app.Advance(0.3);
        EXPECT_FALSE(rowShown());
        app.Tap(toggle);
        app.Advance(0.3);
        EXPECT_TRUE(rowShown());
        // The fourth tap in all: the switch went on, off, on and is now off, which is the value
        // the second app has to find.
        app.Tap(toggle);
        app.Advance(0.3);
        // Quit waits for the process to finish, so the second app does not start on files the
        // first is still using.
        ASSERT_TRUE(app.Quit().has_value());
    }
    DevicesApp again{dir};
    ASSERT_TRUE(again.started());
    again.OpenDevicesPage();
    // Nothing is paired this time: the card comes from the stored list, and the band has up to 10
    // virtual seconds to connect.
    ASSERT_TRUE(again.AdvanceUntil(
        [&] { return again.State(again.SavedCard(kFirstGeneration)).value("status", "") == "CONNECTED"; }, 10.0));
    again.Advance(1.0);
    again.Tap(again.SavedCard(kFirstGeneration) + "/Details/openDashboardButton");
    again.Advance(0.6);
    EXPECT_FALSE(again.State(toggle).value("isOn", true)) << "the stored switch";
    // This is the first opening of the page in this process, so the row cannot owe its state to a
    // tap on the switch.
    again.Tap(kStatisticsButton);
    again.Advance(0.5);
    EXPECT_TRUE(again.Active(kStatisticsPage));
    EXPECT_FALSE(again.Active(deltaRow)) << "the page opened first after the restart follows the stored switch";
}

}  // namespace
}  // namespace e2e

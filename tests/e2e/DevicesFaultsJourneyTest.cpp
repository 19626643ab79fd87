// What goes wrong around the devices screen, on tablet and phone: Bluetooth switched off while searching and while
// connected, a connection that fails, a connection lost after a minute, and taps on cards that cannot connect.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

// Drives the app through faults produced by the simulation and checks what the user sees and what
// state is left behind. A test starts the app on a fresh data folder, loads a scenario if it needs
// one before the devices page opens, then taps and advances time until the fault shows. Pop-ups,
// panels and cards are read by path, and the connection state as a number: 4 while a band is
// connected, 0 once there is no connection. Bluetooth builds the command that switches the
// simulated radio for the first two tests.
json Bluetooth(bool on) { return json{{"cmd", "sim.bluetooth"}, {"on", on}}; }

TEST(DevicesFaultsJourneyTest, BluetoothOffWhileSearchingLeadsBackToTheDevicesPage) {
    // A new folder and a new app for each device keep the phone run from finding what the tablet
    // run stored. The trace names the device in a failure message; a failed ASSERT leaves the
    // whole test, so the phone is not tried after it.
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        app.OpenDevicesPage();
        app.Tap(kAddButton);
        ASSERT_TRUE(app.AdvanceUntil([&] { return !app.ScannedCard(kFirstGeneration).empty(); }, 5.0));
        ASSERT_EQ(app.Call(Bluetooth(false))["ok"], true);
        app.Advance(0.5);
        EXPECT_EQ(app.PopUpText().value_or("no pop-up"), DevicesApp::English("Popup_DeviceCheck"));
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap(kPopUpOk);
        app.Advance(0.8);
        EXPECT_FALSE(app.PopUpText().has_value());
        // The fallback is the opposite of the expected value, so a missing field fails the check
        // instead of passing it: an absent pageShown reads false here and true on the next line.
        EXPECT_TRUE(app.State(kDevicesPage).value("pageShown", false));
        EXPECT_FALSE(app.State(kAddDevice).value("pageShown", true));
        EXPECT_FALSE(app.State(kAddDevice).value("blocked", true));
        EXPECT_EQ(app.Text("Canvas/devicesPage/AddPanel/BluetoothStatus/Text"), DevicesApp::English("UI_BluetoothOff"));

        // Adding is refused while it is off.
        app.Tap(kAddButton);
        app.Advance(0.5);
        EXPECT_EQ(app.PopUpText().value_or("no pop-up"), DevicesApp::English("Popup_DeviceCheck"));
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(DevicesFaultsJourneyTest, BluetoothOffWhileConnectedIsReportedOnceNoOtherPopUpShows) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        app.OpenDevicesPage();
        app.AddBand(kFirstGeneration);
        const std::string card{app.SavedCard(kFirstGeneration)};

        // The forget question is open when the radio goes: the report waits for it.
        app.Tap(card + "/CloseButton");
        app.Advance(0.5);
        ASSERT_EQ(app.Call(Bluetooth(false))["ok"], true);
        // The link itself drops within two seconds; it is the report that waits, so state 0 is
        // reached with the question still open.
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 0; }, 2.0));
        // One more second gives the report time to push the question aside if it did not wait its
        // turn.
        app.Advance(1.0);
        EXPECT_EQ(app.PopUpText().value_or("no pop-up"), DevicesApp::English("UI_UnpairKelvaraConfirm"));
        app.Tap(kPopUpNo);
        // There may be no pop-up for a moment after the No; an empty optional compares unequal to
        // the text, so the wait simply goes on.
        EXPECT_TRUE(
            app.AdvanceUntil([&] { return app.PopUpText() == DevicesApp::English("Popup_KelvaraDisconnected"); }, 2.0));
        EXPECT_EQ(app.State(kMenu)["connected"], false);
        EXPECT_EQ(app.State(kMenu)["autoConnect"], false);
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap(kPopUpOk);
        app.Advance(0.5);
        // One OK must be enough: a second report would be showing by now.
        EXPECT_FALSE(app.PopUpText().has_value());
        EXPECT_NE(app.State(app.SavedCard(kFirstGeneration))["status"], "CONNECTED");
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(DevicesFaultsJourneyTest, AFailingConnectionShowsTheLongConnectionPanelAndTheSearchGoesOn) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "connection-failure.json"}})["ok"], true);
        app.OpenDevicesPage();
        app.Tap(kAddButton);
        std::string card;
        ASSERT_TRUE(app.AdvanceUntil(
            [&] {
                // The end of the search is waited for as well as the card, since the page is
                // blocked while it runs. The lambda writes to the outer card, which afterwards
                // holds the path from the last check.
                card = app.ScannedCard(kFailingBand);
                return !card.empty() && app.State(kSearchStatus)["status"] == "KelvaraDetected";
            },
            6.0));
        app.Tap(card);
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.Active("Canvas/longConnectionPanel"); }, 4.0));
        // Panel, menu and link are checked apart: the attempt must have ended in each of them, not
        // just vanished from the screen.
        EXPECT_FALSE(app.Active(kFeedback));
        EXPECT_FALSE(app.State(kMenu).value("connecting", true));
        EXPECT_EQ(app.ConnectionState(), 0);
        EXPECT_EQ(app.StoredDevices(), nullptr) << "a failed connection stores nothing";
        EXPECT_EQ(app.LayoutIssues(), "");

        // Its OK gives the page back: the search starts afresh and lists the band again.
        app.Tap("Canvas/longConnectionPanel/Card/OkButton");
        app.Advance(0.5);
        EXPECT_FALSE(app.Active("Canvas/longConnectionPanel"));
        EXPECT_TRUE(app.Active(kBackButton));
        // Half a second after the OK lies within the three-second search, so the status should not
        // have moved on to KelvaraDetected yet.
        EXPECT_EQ(app.State(kSearchStatus)["status"], "Searching");
        EXPECT_TRUE(app.AdvanceUntil([&] { return !app.ScannedCard(kFailingBand).empty(); }, 5.0));
        app.Tap(kBackButton);
        app.Advance(0.8);
        EXPECT_TRUE(app.State(kDevicesPage).value("pageShown", false));
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(DevicesFaultsJourneyTest, AConnectionLostAfterAMinuteIsReportedAndNotReconnected) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "loss-after-a-minute.json"}})["ok"], true);
        app.OpenDevicesPage();
        app.AddBand(kLostBand);
        // Together with the wait below this brackets the loss: still connected 45 seconds after
        // AddBand returns, reported by 65 at the latest (45 + 20).
        app.Advance(45.0);
        EXPECT_EQ(app.ConnectionState(), 4);
        EXPECT_FALSE(app.PopUpText().has_value());
        EXPECT_TRUE(app.AdvanceUntil(
            [&] { return app.PopUpText() == DevicesApp::English("Popup_KelvaraDisconnected"); }, 20.0));
        EXPECT_EQ(app.ConnectionState(), 0);
        app.Tap(kPopUpOk);
        // Ten checks a second apart can catch a reconnection that comes and goes, which a single
        // look after ten seconds could miss.
        for (int i = 0; i < 10; ++i) {
            app.Advance(1.0);
            EXPECT_EQ(app.ConnectionState(), 0) << "second " << i;
        }
        EXPECT_EQ(app.State(kMenu)["autoConnect"], false);
        EXPECT_EQ(app.State(app.SavedCard(kLostBand))["status"], "NOTCONNECTED");
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(DevicesFaultsJourneyTest, TappingTheConnectedBandsCardSaysItIsConnectedAlready) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        app.OpenDevicesPage();
        app.AddBand(kFirstGeneration);
        app.Tap(app.SavedCard(kFirstGeneration));
        app.Advance(0.5);
        EXPECT_TRUE(app.Active("Canvas/alreadyConnectedPanel"));
        // The blocker has to appear and go with the panel, so it is checked on both sides of the
        // OK.
        EXPECT_TRUE(app.Active("Canvas/bgBlocker"));
        EXPECT_EQ(app.ConnectionState(), 4);
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap("Canvas/alreadyConnectedPanel/Card/OkButton");
        app.Advance(0.5);
        EXPECT_FALSE(app.Active("Canvas/alreadyConnectedPanel"));
        EXPECT_FALSE(app.Active("Canvas/bgBlocker"));
        EXPECT_EQ(app.ConnectionState(), 4);
        EXPECT_EQ(app.Quit(), 0);
    }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST(DevicesFaultsJourneyTest, ABandThatNeverAnswersFreesThePageAfterFifteenSeconds) {
    const testsupport::TempDir temp;
    DevicesApp app{temp.path() / "data"};
    ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "slow-connection.json"}})["ok"], true);
    app.OpenDevicesPage();
    app.Tap(kAddButton);
    std::string card;
    ASSERT_TRUE(app.AdvanceUntil(
        [&] {
            card = app.ScannedCard(kFirstGeneration);
            return !card.empty() && app.State(kSearchStatus)["status"] == "KelvaraDetected";
        },
        6.0));
    app.Tap(card);
    // With the wait below this brackets the fifteen seconds: the page is still blocked 12 seconds
    // after the tap and free by 17 (12 + 5).
    app.Advance(12.0);
    EXPECT_TRUE(app.State(kAddDevice).value("blocked", false)) << "still waiting";
    EXPECT_TRUE(app.AdvanceUntil([&] { return app.Active("Canvas/longConnectionPanel"); }, 5.0));
    EXPECT_FALSE(app.State(kAddDevice).value("blocked", true));
    EXPECT_FALSE(app.State(kMenu).value("connecting", true));
    EXPECT_EQ(app.ConnectionState(), 0);
    app.Tap("Canvas/longConnectionPanel/Card/OkButton");
    app.Advance(0.5);
    // The new search must run to its end, which shows that the abandoned attempt does not hold it
    // up.
    EXPECT_TRUE(app.AdvanceUntil([&] { return app.State(kSearchStatus)["status"] == "KelvaraDetected"; }, 5.0))
        << "the search ends";
    app.Tap(kBackButton);
    app.Advance(0.8);
    EXPECT_TRUE(app.State(kDevicesPage).value("pageShown", false));
    EXPECT_FALSE(app.State(kAddDevice).value("pageShown", true));
}

}  // namespace
}  // namespace e2e

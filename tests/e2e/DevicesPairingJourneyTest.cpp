// Adding a band, on tablet and phone, through the driver: the add button, the search and its three seconds, the
// found cards and the QR button, the connecting panel, the stored record, the live contact marks of the second
// page and the saved card once done; and the explanation a phone without Bluetooth 5 shows first.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

TEST(DevicesPairingJourneyTest, AddingABandStoresItAndListsItsSavedCard) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_TRUE(app.started());
        app.OpenDevicesPage();
        EXPECT_EQ(app.StoredDevices(), nullptr) << "nothing is stored before a band is";

        // Bluetooth 5: the add page opens at once and searches for three seconds behind the blocker.
        app.Tap(kAddButton);
        EXPECT_FALSE(app.PopUpText().has_value());
        EXPECT_TRUE(app.State(kAddDevice).value("pageShown", false));
        EXPECT_EQ(app.State(kSearchStatus)["status"], "Searching");
        EXPECT_TRUE(app.State(kAddDevice).value("blocked", false));
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Advance(2.5);
        EXPECT_EQ(app.State(kSearchStatus)["status"], "Searching") << "still within the three seconds";
        app.Advance(0.8);
        EXPECT_EQ(app.State(kSearchStatus)["status"], "KelvaraDetected");
        EXPECT_FALSE(app.State(kAddDevice).value("blocked", true));
        const std::string card{app.ScannedCard(kFirstGeneration)};
        ASSERT_FALSE(card.empty());
        EXPECT_FALSE(app.ScannedCard(kSecondGeneration).empty());
        EXPECT_TRUE(app.Active(kQrButton)) << "two bands in range";
        EXPECT_EQ(app.State(card)["status"], "INACTIVE");
        EXPECT_EQ(app.LayoutIssues(), "");

        // A tap shows the connecting panel with the band's name, in capitals, in place of the list.
        app.Tap(card);
        app.Advance(0.3);
        EXPECT_TRUE(app.Active(kFeedback));
        EXPECT_EQ(app.Text(std::string{kFeedback} + "/connectedDeviceText"),
                  "TALVIK KELVARA " + std::string{kFirstGeneration});
        EXPECT_FALSE(app.Active(kScannedList));
        EXPECT_FALSE(app.Active(kBackButton)) << "no way back while connecting";
        EXPECT_TRUE(app.State(kMenu).value("connecting", false));
        EXPECT_EQ(app.LayoutIssues(), "");

        // At state 4 the band is stored with its short ID and the date and time of the connection.
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 4; }, 5.0));
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kPage2); }, 3.0));
        const json stored = app.StoredDevices();
        ASSERT_TRUE(stored.is_object()) << stored.dump();
        ASSERT_EQ(stored["savedDevices"].size(), 1U) << stored.dump();
        const json& record{stored["savedDevices"][0]};
        EXPECT_EQ(record["address"], kFirstGeneration);
        EXPECT_EQ(record["remembered"], true);
        EXPECT_EQ(record["shortenedId"], kFirstGenerationShortId);
        const std::string date{record["dateSaved"].get<std::string>()};
        const std::string time{record["timeSaved"].get<std::string>()};
        EXPECT_TRUE(std::regex_match(date, std::regex{R"(\d\d \| \d\d \| \d{4})"})) << date;
        EXPECT_TRUE(std::regex_match(time, std::regex{R"(\d\d : \d\d : \d\d)"})) << time;
        EXPECT_EQ(stored["recentlyConnectedDevice"]["address"], kFirstGeneration);

        // Page 2: the four channel marks and the pulse mark follow the band live; a first-generation band finishes.
        ASSERT_TRUE(app.AdvanceUntil(
            [&] {
                return app.State(kSignals)["channels"] == json::array({"good", "good", "good", "good"});
            },
            4.0))
            << app.State(kSignals).dump();
        EXPECT_EQ(app.State(kSignals)["pulse"], "good");
        EXPECT_TRUE(app.Active(kDoneButton));
        EXPECT_EQ(app.LayoutIssues(), "");
        ASSERT_EQ(
            app.Call(json{
                {"cmd", "sim.contact"}, {"address", kFirstGeneration}, {"channels", {true, false, true, true}}})["ok"],
            true);
        EXPECT_TRUE(app.AdvanceUntil(
            [&] {
                return app.State(kSignals)["channels"] == json::array({"good", "bad", "good", "good"});
            },
            3.0))
            << app.State(kSignals).dump();

        // Done lists the saved card, connected, with the stored date and time.
        app.Tap(kDoneButton);
        app.Advance(1.5);
        EXPECT_TRUE(app.State(kDevicesPage).value("pageShown", false));
        EXPECT_FALSE(app.State(kAddDevice).value("pageShown", true));
        const std::string saved{app.SavedCard(kFirstGeneration)};
        ASSERT_FALSE(saved.empty());
        const json state = app.State(saved);
        EXPECT_EQ(state["status"], "CONNECTED") << state.dump();
        EXPECT_EQ(state["shortId"], kFirstGenerationShortId);
        EXPECT_EQ(state["recentlyConnected"], true);
        EXPECT_EQ(app.Text(saved + "/Title"), std::string{"Kelvara "} + kFirstGenerationShortId);
        EXPECT_EQ(app.Text(saved + "/DateSaved"), date);
        EXPECT_EQ(app.Text(saved + "/TimeSaved"), time);
        EXPECT_FALSE(app.Active(kEmptyHelp));
        EXPECT_EQ(app.LayoutIssues(), "");
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(DevicesPairingJourneyTest, WithOneBandInRangeThereIsNoQrButton) {
    const testsupport::TempDir temp;
    DevicesApp app{temp.path() / "data"};
    ASSERT_TRUE(app.started());
    ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "loss-after-a-minute.json"}})["ok"], true);
    app.OpenDevicesPage();
    app.Tap(kAddButton);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kSearchStatus)["status"] == "KelvaraDetected"; }, 6.0));
    app.Advance(1.5);
    EXPECT_FALSE(app.ScannedCard(kLostBand).empty());
    EXPECT_FALSE(app.Active(kQrButton));
    EXPECT_EQ(app.Cards().size(), 1U);
}

TEST(DevicesPairingJourneyTest, WithoutBluetooth5TheCompatibilityNoteComesFirst) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_TRUE(app.started());
        ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "bluetooth-4.2.json"}})["ok"], true);
        app.OpenDevicesPage();
        app.Tap(kAddButton);
        app.Advance(0.5);
        EXPECT_EQ(app.PopUpText().value_or("no pop-up"), DevicesApp::English("BluetoothCompatibilityDesc"));
        EXPECT_FALSE(app.State(kAddDevice).value("pageShown", true)) << "the page waits for the OK";
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap(kPopUpOk);
        app.Advance(0.5);
        EXPECT_FALSE(app.PopUpText().has_value());
        EXPECT_TRUE(app.State(kAddDevice).value("pageShown", false));
        EXPECT_EQ(app.State(kSearchStatus)["status"], "Searching");
        EXPECT_TRUE(app.AdvanceUntil([&] { return !app.ScannedCard(kFirstGeneration).empty(); }, 6.0));
        EXPECT_EQ(app.Quit(), 0);
    }
}

}  // namespace
}  // namespace e2e

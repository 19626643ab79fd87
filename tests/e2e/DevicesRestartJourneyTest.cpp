// The app started again on the data folder of a first run that saved a band, on tablet and phone: the saved card
// with its last connection, the automatic connection to the most recent band when it is in range, nothing when it
// is not, and an automatic connection that never completes, which gives up after ten seconds for good.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/e2e/FileChecks.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

// A first run that pairs the first-generation band and quits; the stored record.
json FirstRunSavesTheBand(const std::filesystem::path& dataDir, const char* device) {
    // This app is quit and destroyed before the caller starts its own on the same folder, so the
    // two do not share it. EXPECT is used because a fatal ASSERT needs a function returning void.
    DevicesApp first{dataDir, DevicesApp::Options::On(device)};
    EXPECT_TRUE(first.started());
    first.OpenDevicesPage();
    first.AddBand(kFirstGeneration);
    EXPECT_EQ(first.Quit(), 0);
    // Read after Quit, so the record is what the run leaves behind for the next start.
    const json stored = first.StoredDevices();
    EXPECT_TRUE(stored.is_object());
    // Without a stored list the caller gets a null value, which its is_object check turns into a
    // failed ASSERT.
    return stored.is_object() ? stored["savedDevices"][0] : json{};
}

// Counts occurrences of line as a substring, not as a whole line. The search resumes one character
// after the last hit, so overlapping hits count too: "aa" in "aaa" gives 2, at positions 0 and 1.
size_t Count(const std::string& text, const std::string& line) {
    size_t count{0};
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

TEST(DevicesRestartJourneyTest, TheMostRecentBandInRangeConnectsWithoutATap) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        const json record = FirstRunSavesTheBand(temp.path() / "data", device);
        ASSERT_TRUE(record.is_object());

        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        app.OpenDevicesPage();
        const std::string card{app.SavedCard(kFirstGeneration)};
        ASSERT_FALSE(card.empty());
        // The date and time must match the first run's record, which shows that the card is built
        // from the stored list.
        EXPECT_EQ(app.Text(card + "/DateSaved"), record["dateSaved"]);
        EXPECT_EQ(app.Text(card + "/TimeSaved"), record["timeSaved"]);
        EXPECT_EQ(app.State(card)["recentlyConnected"], true);
        EXPECT_FALSE(app.Active(kEmptyHelp));
        EXPECT_EQ(app.LayoutIssues(), "");

        // No tap on the card comes before this wait, so reaching state 4 is the automatic
        // connection at work.
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 4; }, 8.0)) << "no automatic connection";
        EXPECT_EQ(app.Headband()["connected"], kFirstGeneration);
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.State(card)["status"] == "CONNECTED"; }, 3.0));
        EXPECT_FALSE(app.State(kAddDevice).value("pageShown", true)) << "a saved band needs no pairing";
        EXPECT_EQ(Count(app.Stderr(), "AUTOCONNECT: TIME OUT"), 0U);
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(DevicesRestartJourneyTest, ABandOutOfRangeStaysInactiveAndATapSaysItIsTurnedOff) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        ASSERT_TRUE(FirstRunSavesTheBand(temp.path() / "data", device).is_object());

        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        // Set before the page opens, so the automatic connection finds the band out of range from
        // the start.
        ASSERT_EQ(app.Call(json{{"cmd", "sim.range"}, {"address", kFirstGeneration}, {"in", false}})["ok"], true);
        app.OpenDevicesPage();
        const std::string card{app.SavedCard(kFirstGeneration)};
        ASSERT_FALSE(card.empty());
        // Eight seconds is the time the previous test allows for an automatic connection; checking
        // at each second can also catch a short-lived attempt.
        for (int i = 0; i < 8; ++i) {
            app.Advance(1.0);
            EXPECT_EQ(app.ConnectionState(), 0) << "nothing connects";
            EXPECT_EQ(app.State(card)["status"], "INACTIVE");
        }
        EXPECT_EQ(app.Headband()["connecting"], "");

        app.Tap(card);
        app.Advance(0.5);
        EXPECT_TRUE(app.Active("Canvas/kelvaraTurnedOffPanel"));
        EXPECT_EQ(app.ConnectionState(), 0);
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap("Canvas/kelvaraTurnedOffPanel/Card/OkButton");
        app.Advance(0.5);
        EXPECT_FALSE(app.Active("Canvas/kelvaraTurnedOffPanel"));
        EXPECT_EQ(app.Quit(), 0);
    }
}

TEST(DevicesRestartJourneyTest, AnAutomaticConnectionThatNeverCompletesGivesUpUntilOneByHandSucceeds) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        ASSERT_TRUE(FirstRunSavesTheBand(temp.path() / "data", device).is_object());

        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "slow-connection.json"}})["ok"], true);
        app.OpenDevicesPage();
        const std::string card{app.SavedCard(kFirstGeneration)};
        ASSERT_FALSE(card.empty());
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 1; }, 5.0)) << "no automatic attempt";
        // Running one frame is a way to read the app's clock from the reply. The end is read the
        // same way, so the extra frame cancels out in the difference.
        const double started{app.Call(json{{"cmd", "frames"}, {"count", 1}})["time"].get<double>()};
        ASSERT_TRUE(app.AdvanceUntil([&] { return Count(app.Stderr(), "AUTOCONNECT: TIME OUT") == 1; }, 12.0));
        const double gaveUp{app.Call(json{{"cmd", "frames"}, {"count", 1}})["time"].get<double>()};
        // The tolerance leaves room for polling: a difference from 9.4 to 10.6 seconds passes.
        EXPECT_NEAR(gaveUp - started, 10.0, 0.6);
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 0; }, 1.0)) << "it disconnects";
        EXPECT_EQ(app.State(kMenu)["autoConnect"], false);
        EXPECT_FALSE(app.State(kAddDevice).value("blocked", true));
        // The attempt that was under way failed: the long-connection panel says so.
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.Active("Canvas/longConnectionPanel"); }, 1.0));
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap("Canvas/longConnectionPanel/Card/OkButton");

        // No retry, not even once the band would connect quickly.
        ASSERT_EQ(app.Call(json{{"cmd", "sim.scenario"}, {"file", "default.json"}})["ok"], true);
        for (int i = 0; i < 8; ++i) {
            app.Advance(1.0);
            EXPECT_EQ(app.ConnectionState(), 0) << "second " << i;
        }
        // Still 1, the entry from the first attempt: a second one would mean a retry that timed
        // out as well.
        EXPECT_EQ(Count(app.Stderr(), "AUTOCONNECT: TIME OUT"), 1U);

        // A connection by hand succeeds and allows automatic connections again.
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(card)["status"] == "NOTCONNECTED"; }, 3.0));
        // A tap on an INACTIVE card would bring up the turned-off panel instead, so the card had
        // to show NOTCONNECTED first.
        app.Tap(card);
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 4; }, 5.0));
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.State(kMenu)["autoConnect"] == true; }, 3.0));
        EXPECT_EQ(app.Quit(), 0);
    }
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST(DevicesRestartJourneyTest, ADamagedListShowsTheEmptyPageAndIsKeptAsideOnceABandIsStored) {
    const testsupport::TempDir temp;
    const std::filesystem::path folder{temp.path() / "data" / "PlayerData"};
    std::filesystem::create_directories(folder);
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one and be empty.
    const std::string damaged{"\x00\x01\x00\x00\x00\xff\xff\xff\xff", 9};
    {
        // The inner scope closes the stream, so the bytes are written out before the app starts.
        // Binary mode writes them unchanged.
        std::ofstream out{folder / "devices.kvtool", std::ios::binary};
        out << damaged;
    }
    DevicesApp app{temp.path() / "data"};
    app.OpenDevicesPage();
    EXPECT_TRUE(app.Active(kEmptyHelp));
    EXPECT_TRUE(app.Cards().empty());
    app.Advance(3.0);
    EXPECT_EQ(Count(app.Stderr(), "HBX The saved device list is damaged and was not loaded"), 1U);
    // Up to here the damaged file must be untouched; it gives way when a band is stored below.
    EXPECT_EQ(ReadFile(folder / "devices.kvtool"), damaged);

    app.AddBand(kFirstGeneration);
    // The old bytes must survive under the new name, since the new list takes over the original
    // one.
    EXPECT_EQ(ReadFile(folder / "devices.kvtool.bad"), damaged);
    const json stored = app.StoredDevices();
    ASSERT_TRUE(stored.is_object()) << "the new list is readable";
    EXPECT_EQ(stored["savedDevices"][0]["address"], kFirstGeneration);
}

}  // namespace
}  // namespace e2e

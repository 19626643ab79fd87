// Forgetting a saved band, on tablet and phone: the cross asks first, the card goes while the record stays with
// its short ID, the band's scanned card shows that short ID again, and the connected band is disconnected.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

TEST(DevicesForgetJourneyTest, TheCrossAsksThenForgetsAndDisconnectsTheConnectedBand) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", DevicesApp::Options::On(device)};
        ASSERT_TRUE(app.started());
        app.OpenDevicesPage();
        app.AddBand(kFirstGeneration);
        const std::string card{app.SavedCard(kFirstGeneration)};
        ASSERT_FALSE(card.empty());

        // Cancel keeps everything.
        app.Tap(card + "/CloseButton");
        app.Advance(0.5);
        EXPECT_EQ(app.PopUpText().value_or("no pop-up"), DevicesApp::English("UI_UnpairKelvaraConfirm"));
        EXPECT_EQ(app.Text(kPopUpTitle), DevicesApp::English("UI_UnpairKelvaraTitle"));
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap(kPopUpNo);
        app.Advance(0.5);
        EXPECT_FALSE(app.PopUpText().has_value());
        EXPECT_FALSE(app.SavedCard(kFirstGeneration).empty());
        EXPECT_EQ(app.ConnectionState(), 4);

        // OK forgets: the card goes, the band is disconnected, the record stays unlisted.
        app.Tap(card + "/CloseButton");
        app.Advance(0.5);
        app.Tap(kPopUpYes);
        app.Advance(0.5);
        EXPECT_TRUE(app.SavedCard(kFirstGeneration).empty());
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 0; }, 2.0)) << "still connected";
        EXPECT_TRUE(app.Active(kEmptyHelp));
        EXPECT_EQ(app.State(kMenu)["autoConnect"], false);
        const json stored = app.StoredDevices();
        ASSERT_TRUE(stored.is_object());
        ASSERT_EQ(stored["savedDevices"].size(), 1U);
        EXPECT_EQ(stored["savedDevices"][0]["remembered"], false);
        EXPECT_EQ(stored["savedDevices"][0]["shortenedId"], kFirstGenerationShortId);
        EXPECT_EQ(stored["recentlyConnectedDevice"], nullptr) << stored.dump();

        // The broken connection is reported as for any other disconnection.
        EXPECT_EQ(app.PopUpText().value_or("no pop-up"), DevicesApp::English("Popup_KelvaraDisconnected"));
        app.Tap(kPopUpOk);

        // Nothing reconnects on its own, and the scan shows the band under its old short ID.
        app.Advance(4.0);
        EXPECT_EQ(app.ConnectionState(), 0);
        app.Tap(kAddButton);
        std::string scanned;
        ASSERT_TRUE(app.AdvanceUntil(
            [&] {
                scanned = app.ScannedCard(kFirstGeneration);
                return !scanned.empty();
            },
            5.0));
        EXPECT_EQ(app.State(scanned)["shortId"], kFirstGenerationShortId);
        EXPECT_EQ(app.Text(scanned + "/Title"), std::string{"Talvik Kelvara "} + kFirstGenerationShortId);
        EXPECT_EQ(app.Text(app.ScannedCard(kSecondGeneration) + "/Title"), "Talvik Kelvara ")
            << "a band never paired has no short ID";
        EXPECT_EQ(app.Quit(), 0);
    }
}

}  // namespace
}  // namespace e2e

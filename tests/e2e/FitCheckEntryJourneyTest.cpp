// The devices menu's way into the fit check, through the driver on the virtual clock: a remembered second-generation
// band that connects again, by a tap on its saved card or by the automatic connection of the next start, opens the
// contact stage once the band has acknowledged its start and the DC lead-off; a remembered first-generation band
// connects without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kCheckFit{"Canvas/KelvaraAddDevice/addNewDevicePage/page2/ac_nextButton"};
constexpr const char* kCheck{"Canvas/SignalQualityCheck"};
constexpr const char* kContactPanel{"Canvas/SignalQualityCheck/sensorContactCheckPanel"};
constexpr const char* kContactBack{"Canvas/SignalQualityCheck/sensorContactCheckPanel/TitleBar/backButton_main"};

json CheckState(DevicesApp& app) { return app.State(kCheck); }

bool ContactStageReady(DevicesApp& app) {
    const json check = CheckState(app);
    return check.value("stage", "") == "contact" && check.value("popup", "") == "none";
}

// Pairs the band from the add page and goes on as page 2 offers: the fit check for a second-generation band (left
// again by its back button, which disconnects), done for a first-generation one.
void PairAndLeave(DevicesApp& app, const std::string& address, bool secondGeneration) {
    app.OpenDevicesPage();
    if (!secondGeneration) {
        app.AddBand(address);
        ASSERT_FALSE(CheckState(app).value("checkActive", true));
        app.Call(json{{"cmd", "disconnect"}});
    } else {
        app.PairFromAddPage(address);
        ASSERT_TRUE(app.AdvanceUntil([&] { return app.Active(kCheckFit); }, 3.0)) << "no check-fit button on page 2";
        app.Tap(kCheckFit);
        ASSERT_TRUE(app.AdvanceUntil([&] { return ContactStageReady(app); }, 10.0)) << CheckState(app).dump();
        app.Tap(kContactBack);
    }
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.ConnectionState() == 0; }, 3.0)) << app.Headband().dump();
    // The menu says that the band went; its OK leaves the devices page as it was.
    if (app.AdvanceUntil([&] { return app.PopUpText().has_value(); }, 2.0)) {
        app.Tap(kPopUpOk);
        app.Advance(1.0);
    }
    ASSERT_FALSE(CheckState(app).value("checkActive", true)) << CheckState(app).dump();
}

TEST(FitCheckEntryJourneyTest, ARememberedSecondGenerationBandEntersTheCheckWhenItConnectsAgain) {
    struct Case {
        const char* name;
        const char* device;
        const char* address;
        // Started again on the first run's files, where the automatic connection makes the connection.
        bool restart;
        bool entersCheck;
    };
    const Case cases[]{
        {"a tap on the saved card", "tablet", kSecondGeneration, false, true},
        {"a tap on the saved card", "phone", kSecondGeneration, false, true},
        {"the automatic connection of the next start", "phone", kSecondGeneration, true, true},
        {"a first-generation band's saved card", "tablet", kFirstGeneration, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.name} + " on " + c.device);
        const testsupport::TempDir temp;
        const bool secondGeneration{c.address == std::string{kSecondGeneration}};
        std::optional<DevicesApp> app;
        app.emplace(temp.path() / "data", DevicesApp::Options::On(c.device));
        ASSERT_TRUE(app->started());
        ASSERT_NO_FATAL_FAILURE(PairAndLeave(*app, c.address, secondGeneration));
        if (c.restart) {
            EXPECT_EQ(app->Quit(), 0);
            app.reset();
            app.emplace(temp.path() / "data", DevicesApp::Options::On(c.device));
            ASSERT_TRUE(app->started());
            app->OpenDevicesPage();
        }
        const std::string card{app->SavedCard(c.address)};
        ASSERT_FALSE(card.empty()) << "no saved card for " << c.address;
        if (!c.restart) {
            app->Tap(card);
        }
        ASSERT_TRUE(app->AdvanceUntil([&] { return app->ConnectionState() == 4; }, 8.0)) << app->Headband().dump();
        EXPECT_FALSE(app->State(kAddDevice).value("pageShown", true)) << "a remembered band needs no pairing";
        if (!c.entersCheck) {
            app->Advance(3.0);
            const json check = CheckState(*app);
            EXPECT_FALSE(check.value("checkActive", true)) << check.dump();
            EXPECT_EQ(check["stage"], "none") << check.dump();
            EXPECT_EQ(check["sentCommand"], "") << "no lead-off command for a band that skips the check";
            EXPECT_EQ(app->Quit(), 0);
            continue;
        }
        // Please wait while the band switches to DC lead-off, then the contact stage counts.
        ASSERT_TRUE(app->AdvanceUntil([&] { return CheckState(*app).value("popup", "") == "pleaseWait"; }, 3.0))
            << CheckState(*app).dump();
        EXPECT_TRUE(CheckState(*app).value("checkActive", false));
        ASSERT_TRUE(app->AdvanceUntil([&] { return ContactStageReady(*app); }, 6.0)) << CheckState(*app).dump();
        json check = CheckState(*app);
        EXPECT_EQ(check["sentCommand"], "COMMANDDCLEADOFF") << check.dump();
        EXPECT_EQ(check["acknowledgedCommand"], "COMMANDDCLEADOFF") << check.dump();
        EXPECT_TRUE(app->Active(kContactPanel));
        ASSERT_TRUE(app->AdvanceUntil(
            [&] {
                return CheckState(*app)["contact"] == json::array({"good", "good", "good", "good"});
            },
            3.0))
            << CheckState(*app).dump();
        app->Advance(2.5);
        check = CheckState(*app);
        EXPECT_GE(check.value("ticks", 0), 2) << check.dump();
        EXPECT_EQ(check["goodTicks"], check["ticks"]) << check.dump();
        EXPECT_EQ(app->LayoutIssues(), "");
        EXPECT_EQ(app->Quit(), 0);
    }
}

}  // namespace
}  // namespace e2e

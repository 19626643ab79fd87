// A first start that asks for the runtime permissions, on tablet and phone: the dialogs the API level calls for,
// in order; allowing them reaches the empty devices page with a running headband link, refusing location shows
// the explanation when a band is to be added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

using nlohmann::json;

// Starts the app with its permissions still to be asked and a chosen API level, then answers the
// dialogs one at a time through Call. The dialogs seen are compared with the list expected for
// that level, five at 31 and two at 30. Location comes first and decides the rest: once it is
// allowed the others follow and the headband link can start, once it is denied neither happens.
// Both tests then open the devices page and tap the add button to see what the answers permit.
const std::string kLocation{"android.permission.ACCESS_FINE_LOCATION"};
const std::string kAdmin{"android.permission.BLUETOOTH_ADMIN"};
const std::string kBluetooth{"android.permission.BLUETOOTH"};
const std::string kScan{"android.permission.BLUETOOTH_SCAN"};
const std::string kConnect{"android.permission.BLUETOOTH_CONNECT"};

TEST(DevicesPermissionsJourneyTest, AllowingEveryDialogReachesTheEmptyDevicesPage) {
    // API level 31 introduced BLUETOOTH_SCAN and BLUETOOTH_CONNECT, so they are expected there and
    // not at level 30.
    static const struct {
        const char* name;
        int apiLevel;
        std::vector<std::string> dialogs;
    } cases[]{
        {"API level 31", 31, {kLocation, kAdmin, kBluetooth, kScan, kConnect}},
        {"API level 30", 30, {kLocation, kBluetooth}},
    };
    for (const char* device : {"tablet", "phone"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string{device} + ", " + c.name);
            const testsupport::TempDir temp;
            DevicesApp app{temp.path() / "data", {device, "ask", c.apiLevel}};
            ASSERT_TRUE(app.started());
            std::vector<std::string> asked;
            // The loop ends when no further dialog comes up. The dialog in hand is answered within
            // the pass, and a refused answer ends the test instead of looping.
            while (const auto permission = app.NextPermissionDialog()) {
                EXPECT_FALSE(app.Headband().value("initCompleted", false)) << "the link waits for the answers";
                asked.push_back(*permission);
                ASSERT_EQ(app.Call(json{{"cmd", "permission"}, {"answer", "allow"}})["ok"], true);
            }
            // Comparing the whole vector catches a missing, repeated or misplaced dialog in one
            // go.
            EXPECT_EQ(asked, c.dialogs);

            app.OpenDevicesPage();
            // The link was held back while the dialogs were open, so it gets up to two seconds to
            // finish starting.
            EXPECT_TRUE(app.AdvanceUntil([&] { return app.Headband().value("initCompleted", false); }, 2.0));
            // Empty: the add panel and one line of help, no saved list.
            EXPECT_TRUE(app.Active(kEmptyHelp));
            EXPECT_EQ(app.Text(kEmptyHelp), DevicesApp::English("UI_NoSavedDevicesHelp"));
            EXPECT_FALSE(app.Active("Canvas/devicesPage/SavedSection"));
            EXPECT_TRUE(app.Active(kAddButton));
            EXPECT_TRUE(app.Cards().empty());
            EXPECT_EQ(app.LayoutIssues(), "");

            // Adding a band needs no more questions.
            app.Tap(kAddButton);
            app.Advance(0.5);
            EXPECT_TRUE(app.State(kAddDevice).value("pageShown", false));
            EXPECT_FALSE(app.NextPermissionDialog(3).has_value());
            EXPECT_EQ(app.Quit(), 0);
        }
    }
}

TEST(DevicesPermissionsJourneyTest, RefusingLocationAsksNothingMoreAndAddingExplainsWhy) {
    for (const char* device : {"tablet", "phone"}) {
        SCOPED_TRACE(device);
        const testsupport::TempDir temp;
        DevicesApp app{temp.path() / "data", {device, "ask", 31}};
        ASSERT_TRUE(app.started());
        // This is an ASSERT because the denial below is meant for the location dialog and no
        // other.
        ASSERT_EQ(app.NextPermissionDialog(), kLocation);
        ASSERT_EQ(app.Call(json{{"cmd", "permission"}, {"answer", "deny"}})["ok"], true);
        EXPECT_FALSE(app.NextPermissionDialog(10).has_value()) << "no Bluetooth permission without location";

        app.OpenDevicesPage();
        EXPECT_TRUE(app.Active(kEmptyHelp));
        EXPECT_FALSE(app.Headband().value("initCompleted", false)) << "the link never starts without location";
        app.Tap(kAddButton);
        app.Advance(0.5);
        EXPECT_EQ(app.PopUpText().value_or("no pop-up"), DevicesApp::English("AppPermissionsDesc"));
        EXPECT_FALSE(app.NextPermissionDialog(3).has_value()) << "a permission is asked once per sequence";
        // The refusal keeps the add page shut; the fallback is true so that a missing field fails
        // the check.
        EXPECT_FALSE(app.State(kAddDevice).value("pageShown", true));
        EXPECT_EQ(app.LayoutIssues(), "");
        app.Tap(kPopUpOk);
        app.Advance(0.5);
        EXPECT_FALSE(app.PopUpText().has_value());
        EXPECT_TRUE(app.State(kDevicesPage).value("pageShown", false));
        EXPECT_EQ(app.Quit(), 0);
    }
}

}  // namespace
}  // namespace e2e

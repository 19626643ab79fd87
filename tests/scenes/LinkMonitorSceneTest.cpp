/*
 * Starts the app directly in the link monitor's scene and drives it with commands, reading back
 * what the screen shows. One test picks a scanned headband from the list, taps it and follows it
 * to a connected state with blocks arriving. The other starts the app once for each way of
 * refusing the location permission and expects the missing-permission line in place of the search
 * line.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/LinkMonitor.h"
#include "engine/core/GameObject.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "scenes/LinkMonitorScene.h"
#include "tests/scenes/ShellHostFixture.h"

namespace {

using nlohmann::json;
using shelltest::ShellHostTest;

constexpr const char* kFirstGeneration{"C4:64:E3:4B:01:01_TALVIK"};

// The monitor's scene in the whole app, driven as a script would.
class LinkMonitorSceneTest : public ShellHostTest {
protected:
    // The button path of a listed headband.
    std::string ButtonOf(const std::string& address) {
        // Looked up anew on each call, as the list can change while the app runs. Button names
        // count from 1 and the list from 0, so entry 0 is Headband1. Without a monitor or a
        // matching entry the result is empty.
        const LinkMonitor* monitor{engine::FindObjectOfType<LinkMonitor>()};
        for (std::size_t i = 0; monitor != nullptr && i < monitor->listed().size(); ++i) {
            if (monitor->listed()[i].address == address) {
                return "Canvas/Devices/List/Headband" + std::to_string(i + 1);
            }
        }
        return {};
    }
};

TEST_F(LinkMonitorSceneTest, TheDirectJumpRunsTheMonitorWithThePersistentSystems) {
    Open(platform::DeviceProfile::Tablet(), platform::PermissionMode::Grant, "en_US.UTF-8",
         LinkMonitorScene::DirectName);
    ASSERT_NE(TextHandler::instance(), nullptr);
    EXPECT_EQ(State("Canvas/Title")["text"], "Headband monitor");
    EXPECT_FALSE(Loaded("Splash")) << "no start screen on the way";
    Advance(3.0);
    ASSERT_NE(HBX_Manager::instance(), nullptr);
    const std::string button{ButtonOf(kFirstGeneration)};
    // Stops here when the band is not listed, since an empty path would make the checks below ask
    // for "/Address" and "/Label".
    ASSERT_FALSE(button.empty());
    EXPECT_EQ(State(button + "/Address")["text"], kFirstGeneration);
    EXPECT_EQ(State(button + "/Label")["text"], "Kelvara1");
    ASSERT_EQ(Send(json{{"cmd", "tap"}, {"path", button}})["ok"], true);
    Advance(4.0);
    EXPECT_EQ(State("Canvas/Status/State")["text"], "Connected");
    EXPECT_EQ(State("Canvas/Status/Address")["text"], kFirstGeneration);
    Advance(2.0);  // the stream the monitor switched on brings its first blocks
    const json traces = Send(json{{"cmd", LinkMonitor::AutomationCommand}});
    EXPECT_GT(traces["blocks"].get<int>(), 0) << traces.dump();
}

TEST_F(LinkMonitorSceneTest, WithoutTheLocationPermissionTheMonitorSaysItIsMissing) {
    static const struct {
        const char* name;
        platform::PermissionMode mode;
    } cases[]{{"refused for good", platform::PermissionMode::Deny},
              {"refused in the dialog", platform::PermissionMode::Ask}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the app again, so the second does not start from the first one's
        // refusal.
        Open(platform::DeviceProfile::Tablet(), c.mode, "en_US.UTF-8", LinkMonitorScene::DirectName);
        // Only Ask waits for an answer; Deny refuses without one.
        if (c.mode == platform::PermissionMode::Ask) {
            EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "deny"}})["ok"], true);
        }
        Advance(3.0);
        const json line = State("Canvas/Devices/PermissionMissing");
        EXPECT_TRUE(line["active"].get<bool>()) << line.dump();
        EXPECT_EQ(line["text"], TextHandler::instance()->GetLocalizedText(LinkMonitor::PermissionMissingKey));
        // The comparison above takes both sides from the same text table, so this one makes sure
        // the line really names the location.
        EXPECT_NE(line["text"].get<std::string>().find("location"), std::string::npos) << "in English";
        EXPECT_FALSE(State("Canvas/Devices/Searching")["active"].get<bool>());
    }
}

}  // namespace

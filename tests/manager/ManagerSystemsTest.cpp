#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/android/JavaBridge.h"
#include "platform/common/PlatformServices.h"
#include "scenes/ManagerSystems.h"
#include "sim/VirtualHeadband.h"
#include "tests/manager/ManagerFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SourceTree.h"

namespace {

using nlohmann::json;

// The first scene's headband systems as the app runs them on the desktop:
// no Java bridge installed beforehand, the virtual headband started by the
// systems themselves and pumped with the frames.
class ManagerSystemsTest : public testsupport::EngineTest {
protected:
    ManagerSystemsTest() {
        managertest::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        engine::Application::SetAssetsPath(testsupport::AssetsDir().string());
        parent = engine::GameObject::Create("PersistentSystemsParent");
        engine::Object::DontDestroyOnLoad(parent);
        ManagerSystems::RegisterAutomation(driver);
    }
    ~ManagerSystemsTest() override { managertest::ResetLink(); }

    json Send(const std::string& line) {
        driver.Submit(line);
        return json::parse(answers.back());
    }
    std::vector<std::string> ScannedAddresses() {
        std::vector<std::string> addresses;
        const json state = Send(R"({"cmd":"headband"})");
        for (const auto& entry : state["scanned"]) {
            addresses.push_back(entry["address"].get<std::string>());
        }
        return addresses;
    }

    platform::ScopedPlatformServices services{[] {
        platform::PlatformServices s;
        s.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        return s;
    }()};
    engine::GameObject* parent{nullptr};
    std::vector<std::string> answers;
    engine::AutomationDriver driver{[this](const std::string& line) { answers.push_back(line); }, [] { return 0.0; }};
};

TEST_F(ManagerSystemsTest, TheAppStartsTheLinkScansAndKeepsTheList) {
    const auto systems = AddHeadbandSystems(parent);
    ASSERT_NE(systems.manager, nullptr);
    ASSERT_NE(ManagerSystems::VirtualHeadband(), nullptr);
    AdvanceSeconds(3.0);
    const json state = Send(R"({"cmd":"headband"})");
    EXPECT_EQ(state["initCompleted"], true) << state.dump();
    EXPECT_EQ(state["bluetooth"], true);
    EXPECT_EQ(state["scanning"], true);
    const auto scanned = ScannedAddresses();
    EXPECT_EQ(scanned.size(), 3U) << state.dump();

    // The list is refreshed every six seconds, and the bands that keep
    // advertising are back in it.
    AdvanceSeconds(7.0);
    EXPECT_EQ(ScannedAddresses().size(), 3U);

    // A band taken out of range drops out at the next refresh.
    EXPECT_EQ(Send(R"({"cmd":"sim.range","address":"C4:64:E3:4B:01:01","in":false})")["ok"], true);
    AdvanceSeconds(7.0);
    const auto left = ScannedAddresses();
    EXPECT_EQ(left.size(), 2U);
    for (const auto& address : left) {
        EXPECT_EQ(address.find("C4:64:E3:4B:01:01"), std::string::npos);
    }
}

TEST_F(ManagerSystemsTest, ConnectingThroughTheDriverReachesState4) {
    AddHeadbandSystems(parent);
    AdvanceSeconds(3.0);
    EXPECT_EQ(Send(R"({"cmd":"connect","address":"C4:64:E3:5A:10:02_TALVIK"})")["accepted"], true);
    AdvanceSeconds(5.0);
    const json state = Send(R"({"cmd":"headband"})");
    EXPECT_EQ(state["connectionState"], 4) << state.dump();
    EXPECT_EQ(state["connected"], "C4:64:E3:5A:10:02_TALVIK");
    EXPECT_EQ(state["linkStatus"], "Connected");
    EXPECT_EQ(Send(R"({"cmd":"sim.scenario","file":"no-such-scenario.json"})")["ok"], false);
}

TEST_F(ManagerSystemsTest, ReloadingTheFirstSceneKeepsTheRunningSystems) {
    const auto first = AddHeadbandSystems(parent);
    RunFrame();
    const auto headband = ManagerSystems::VirtualHeadband();
    const auto second = AddHeadbandSystems(parent);
    EXPECT_EQ(second.manager, nullptr);  // destroyed itself at creation
    EXPECT_EQ(HBX_Manager::instance(), first.manager);
    EXPECT_EQ(ManagerSystems::VirtualHeadband(), headband);
}

}  // namespace

/*
 * Runs the manager and the link against the simulated headband, as a client of the automation
 * driver would see them. Install puts the bridge and the sim commands in place, AddHeadbandSystems
 * creates the manager, and AdvanceSeconds then moves the simulation and the manager on together.
 * Commands are answered at once, but their effects on the link take some frames to show, hence the
 * waits between a command and its check. The later tests cover who owns the bridge and what
 * remains once the plugins are gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "main/DesktopPlugins.h"
#include "platform/android/DesktopJavaBridge.h"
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

// The first scene's headband systems as the app runs them on the desktop: no Java bridge installed beforehand,
// the desktop's plugins installed the way the host installs them (the virtual headband, pumped with the frames,
// and the driver's sim commands), then the systems.
class ManagerSystemsTest : public testsupport::EngineTest {
protected:
    // Clears what an earlier test may have left in the process-wide link and bridge. The bridge
    // has to be null because Install adds no headband when it finds one.
    ManagerSystemsTest() {
        managertest::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
        // Bare scenario names such as focus.json are looked up among the assets, so the path must
        // be set before one is used.
        engine::Application::SetAssetsPath(testsupport::AssetsDir().string());
        parent = engine::GameObject::Create("PersistentSystemsParent");
        engine::Object::DontDestroyOnLoad(parent);
    }
    ~ManagerSystemsTest() override {
        // Leaves the shared link and bridge empty for the next test, even where a test installed a
        // bridge of its own.
        managertest::ResetLink();
        platform::JavaBridge::SetCurrent(nullptr);
    }
    // The plugins go before the engine, as in a host.
    void TearDown() override {
        plugins.reset();
        EngineTest::TearDown();
    }

    // Called before AddHeadbandSystems, so that the bridge is there when the manager starts. It is
    // left to each test because one of them puts its own bridge in first.
    void Install() { plugins = DesktopPlugins::Install(engine(), driver); }
    json Send(const std::string& line) {
        driver.Submit(line);
        return json::parse(answers.back());
    }
    // Takes the list from the headband command's answer, so the addresses are the ones a client of
    // the driver sees.
    std::vector<std::string> ScannedAddresses() {
        std::vector<std::string> addresses;
        const json state = Send(R"({"cmd":"headband"})");
        for (const auto& entry : state["scanned"]) {
            addresses.push_back(entry["address"].get<std::string>());
        }
        return addresses;
    }

    // Built by a lambda called on the spot, so the services are in place before the test body
    // runs. With permissions granted the manager can go on to scan; the other services keep their
    // defaults.
    platform::ScopedPlatformServices services{[] {
        platform::PlatformServices s;
        s.permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Grant);
        return s;
    }()};
    engine::GameObject* parent{nullptr};
    std::vector<std::string> answers;
    engine::AutomationDriver driver{[this](const std::string& line) { answers.push_back(line); }, [] { return 0.0; }};
    // Declared after the driver and so destroyed before it, since Install puts its commands on
    // that driver. TearDown has normally emptied it by then.
    std::unique_ptr<DesktopPlugins> plugins;
};

TEST_F(ManagerSystemsTest, TheAppStartsTheLinkScansAndKeepsTheList) {
    Install();
    ASSERT_NE(plugins->headband(), nullptr);
    EXPECT_NE(platform::JavaBridge::Current(), nullptr);
    const auto systems = AddHeadbandSystems(parent);
    ASSERT_NE(systems.manager, nullptr);
    // Initialisation and the first scan need frames to finish; three seconds cover both.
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
    // Seven seconds is longer than the six between refreshes, so at least one refresh falls inside
    // the wait, wherever the last one was.
    AdvanceSeconds(7.0);
    const auto left = ScannedAddresses();
    EXPECT_EQ(left.size(), 2U);
    for (const auto& address : left) {
        // Searched for as part of the text, because a listed address can carry a suffix such as
        // _TALVIK, which a comparison for equality would miss.
        EXPECT_EQ(address.find("C4:64:E3:4B:01:01"), std::string::npos);
    }
}

TEST_F(ManagerSystemsTest, ConnectingThroughTheDriverReachesState4) {
    Install();
    AddHeadbandSystems(parent);
    AdvanceSeconds(3.0);
    // `accepted` only says that the attempt was taken on; the five seconds after it let the
    // connection reach state 4.
    EXPECT_EQ(Send(R"({"cmd":"connect","address":"C4:64:E3:5A:10:02_TALVIK"})")["accepted"], true);
    AdvanceSeconds(5.0);
    const json state = Send(R"({"cmd":"headband"})");
    EXPECT_EQ(state["connectionState"], 4) << state.dump();
    EXPECT_EQ(state["connected"], "C4:64:E3:5A:10:02_TALVIK");
    EXPECT_EQ(state["linkStatus"], "Connected");
}

TEST_F(ManagerSystemsTest, TheSimCommandsReachTheInstalledHeadband) {
    Install();
    AddHeadbandSystems(parent);
    AdvanceSeconds(3.0);
    // The cases share one running headband, so their effects add up in order: Bluetooth is
    // switched off before focus.json is loaded and must still be off at the end. The contact case
    // gives a bare address and the mind case one with a suffix; both have to find their device.
    static const struct {
        const char* command;
        const char* error;  // nullptr: accepted
    } cases[] = {
        {R"({"cmd":"sim.contact","address":"C4:64:E3:4B:01:01","channels":[true,false,true,true]})", nullptr},
        {R"({"cmd":"sim.mind","address":"C4:64:E3:4B:01:01_TALVIK","attention":0.8,"relaxation":0.2})", nullptr},
        {R"({"cmd":"sim.drop","address":"AA:AA:AA:AA:AA:AA"})",
         "sim.drop: no device AA:AA:AA:AA:AA:AA in the scenario"},
        {R"({"cmd":"sim.bluetooth","on":false})", nullptr},
        // A bare name is one of the assets' scenarios.
        {R"({"cmd":"sim.scenario","file":"focus.json"})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const json answer = Send(c.command);
        if (c.error == nullptr) {
            EXPECT_EQ(answer["ok"], true) << answer.dump();
        } else {
            EXPECT_EQ(answer["error"], c.error);
        }
    }
    // The error has to name the file, while the rest of its wording is left open.
    const json missing = Send(R"({"cmd":"sim.scenario","file":"no-such-scenario.json"})");
    EXPECT_EQ(missing["ok"], false);
    EXPECT_NE(missing["error"].get<std::string>().find("no-such-scenario.json"), std::string::npos) << missing.dump();
    // The switch is made in the simulation, and some frames have to pass before the manager's
    // state shows it.
    AdvanceSeconds(0.5);
    EXPECT_EQ(Send(R"({"cmd":"headband"})")["bluetooth"], false) << "the phone's Bluetooth went off";
}

TEST_F(ManagerSystemsTest, ABridgeInstalledBeforeTheHostIsLeftAlone) {
    const auto own =
        std::make_shared<platform::DesktopJavaBridge>(platform::DesktopJavaBridge::UiThreadMode::Immediate);
    platform::JavaBridge::SetCurrent(own);
    Install();
    // With a bridge already in place Install makes no headband, yet the sim commands are
    // registered and answer with an error.
    EXPECT_EQ(plugins->headband(), nullptr);
    EXPECT_EQ(platform::JavaBridge::Current(), own);
    EXPECT_EQ(Send(R"({"cmd":"sim.drop","address":"C4:64:E3:4B:01:01"})")["error"],
              "sim.drop: no virtual headband in this app");
    plugins.reset();
    EXPECT_EQ(platform::JavaBridge::Current(), own) << "not ours to take out";
}

TEST_F(ManagerSystemsTest, TakingThePluginsOutRemovesTheBridgeAndTheCommandsFindNoHeadband) {
    Install();
    // A weak pointer does not keep the headband alive, so expired() below proves that nobody else
    // holds it either, the commands left on the driver included.
    const std::weak_ptr<sim::VirtualHeadband> headband{plugins->headband()};
    plugins.reset();
    EXPECT_TRUE(headband.expired());
    EXPECT_EQ(platform::JavaBridge::Current(), nullptr);
    // The driver outlives the plugins, so the commands can still be sent and must not reach the
    // destroyed headband. One that names a device and one that names a file are both tried.
    EXPECT_EQ(Send(R"({"cmd":"sim.range","address":"C4:64:E3:4B:01:01","in":false})")["error"],
              "sim.range: no virtual headband in this app");
    EXPECT_EQ(Send(R"({"cmd":"sim.scenario","file":"focus.json"})")["error"],
              "sim.scenario: no virtual headband in this app");
    RunFrame();  // the pump hook went with the headband
}

TEST_F(ManagerSystemsTest, ReloadingTheFirstSceneKeepsTheRunningSystems) {
    Install();
    const auto first = AddHeadbandSystems(parent);
    RunFrame();
    // Plays the first scene being loaded again while its systems live on under the same parent.
    const auto second = AddHeadbandSystems(parent);
    EXPECT_EQ(second.manager, nullptr);  // destroyed itself at creation
    // The running manager must stay the registered one; the duplicate may not take its place on
    // the way out.
    EXPECT_EQ(HBX_Manager::instance(), first.manager);
}

}  // namespace

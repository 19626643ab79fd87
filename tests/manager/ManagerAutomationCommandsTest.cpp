#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "manager/ManagerAutomationCommands.h"
#include "tests/manager/ManagerFixture.h"

namespace {

using managertest::OnPluginThread;
using nlohmann::json;

// Adds a driver and recorded sim controls to the manager's test world. The base class creates no
// manager by itself, so a test that wants one calls StartConnected.
class ManagerAutomationCommandsTest : public managertest::ManagerFixture {
protected:
    ManagerAutomationCommandsTest() { ManagerAutomationCommands::Register(driver, Controls()); }

    // Builds controls that write each call into `calls` before they decide the result, so a
    // refused call is still seen.
    ManagerAutomationCommands::SimControls Controls() {
        ManagerAutomationCommands::SimControls c;
        // Both spellings of the one device are accepted. Another address, such as ZZ, makes the
        // control return false, which the command must turn into an error answer.
        const auto known = [](const std::string& a) { return a == "AA:BB" || a == "AA:BB_TALVIK"; };
        c.setScenarioFile = [this](const std::string& f) -> runtime::Result<void> {
            calls.push_back("scenario " + f);
            // The call is already recorded here, so a file that failed to load can be told from a
            // missing file argument, which never reaches the control.
            if (f == "broken.json") {
                return runtime::Error{"broken.json:3: expected a value"};
            }
            return {};
        };
        c.setInRange = [this, known](const std::string& a, bool in) {
            calls.push_back("range " + a + (in ? " in" : " out"));
            return known(a);
        };
        c.setContact = [this, known](const std::string& a, const std::array<bool, 4>& ch) {
            // Only the second channel is written down: [true,false,true,true] gives "contact AA:BB
            // 0".
            calls.push_back("contact " + a + (ch[1] ? " 1" : " 0"));
            return known(a);
        };
        c.setImpedance = [this, known](const std::string& a, const std::array<double, 4>& ohms) {
            // The fourth value stands for the whole array, cut to a whole number: [1,2,3,40000]
            // gives "impedance AA:BB 40000".
            calls.push_back("impedance " + a + " " + std::to_string(static_cast<int>(ohms[3])));
            return known(a);
        };
        c.drop = [this, known](const std::string& a) {
            calls.push_back("drop " + a);
            return known(a);
        };
        c.setBluetooth = [this](bool on) {
            calls.push_back(on ? "bluetooth on" : "bluetooth off");
            return true;
        };
        c.setUpsideDown = [this, known](const std::string& a, bool on) {
            calls.push_back("upsidedown " + a + (on ? " on" : " off"));
            return known(a);
        };
        c.setMind = [this, known](const std::string& a, float att, float rel) {
            // std::to_string writes six decimals, so 0.8 becomes 0.800000, and keeping three
            // characters leaves 0.8 without the float's rounding.
            calls.push_back("mind " + a + " " + std::to_string(att).substr(0, 3) + " " +
                            std::to_string(rel).substr(0, 3));
            return known(a);
        };
        return c;
    }

    // Reads the newest answer straight after Submit, so the driver has to answer within that call.
    // With no answers at all the check fails and an empty value is returned, because back() on an
    // empty vector is undefined.
    json Send(const json& command) {
        driver.Submit(command.dump());
        EXPECT_FALSE(answers.empty());
        return answers.empty() ? json{} : json::parse(answers.back());
    }

    std::vector<std::string> answers;
    std::vector<std::string> calls;
    // Declared after the two lists, so it is built after them and destroyed before them; its
    // callback writes into `answers`.
    engine::AutomationDriver driver{[this](const std::string& line) { answers.push_back(line); }, [] { return 0.0; }};
};

TEST_F(ManagerAutomationCommandsTest, HeadbandAnswersTheManagersState) {
    EXPECT_FALSE(Send({{"cmd", "headband"}})["ok"].get<bool>());  // no manager yet
    StartConnected();
    Found("AA:BB_TALVIK", "Kelvara1");
    // The values come in on a thread that is joined before RunFrame, so all of them are delivered
    // by the time the frame runs.
    OnPluginThread([this] {
        plugin->eeg->EEG_GetAttention(0.25F);
        plugin->eeg->EEG_GetImpedance(managertest::Floats({1, 2, 3, 4}));
        plugin->eeg->EEG_GetBattery(std::string{"77"});
    });
    RunFrame();
    const json state = Send({{"cmd", "headband"}});
    ASSERT_TRUE(state["ok"].get<bool>()) << state.dump();
    // StartConnected only turns Bluetooth on and finishes initialisation, and finding a band does
    // not connect it, so the state is still 0.
    EXPECT_EQ(state["connectionState"], 0);
    EXPECT_EQ(state["linkStatus"], "Not Connected");
    EXPECT_EQ(state["scanned"], json::parse(R"([{"address":"AA:BB_TALVIK","name":"Kelvara1"}])"));
    // 0.25 and the whole numbers below are exact in binary, so a float widened to a double still
    // compares equal.
    EXPECT_EQ(state["attention"], 0.25);
    EXPECT_EQ(state["impedance"], json::parse("[1.0,2.0,3.0,4.0]"));
    EXPECT_EQ(state["battery"], "77");
    EXPECT_EQ(state["channelStatus"].size(), 4U);
    EXPECT_EQ(state["accelerometer"].size(), 9U);
    // For these only their presence in the answer is checked, not their value.
    for (const char* key : {"connecting", "connected", "mcuid", "version", "eegStream", "ppgStream", "relaxation",
                            "mentalWorkload", "spo2", "heartRate"}) {
        EXPECT_TRUE(state.contains(key)) << key;
    }
}

TEST_F(ManagerAutomationCommandsTest, ConnectAndDisconnectGoThroughTheManager) {
    StartConnected();
    // Without an address the command itself fails. With one it answers, and `accepted` carries the
    // manager's decision; no scan result is needed for that, as nothing was reported through Found
    // here.
    EXPECT_FALSE(Send({{"cmd", "connect"}})["ok"].get<bool>());
    EXPECT_EQ(Send({{"cmd", "connect"}, {"address", "AA:BB_TALVIK"}})["accepted"], true);
    RunFrame();
    EXPECT_EQ(Send({{"cmd", "headband"}})["connectionState"], 1);
    // The first attempt is still open in state 1, so a second address is turned down.
    EXPECT_EQ(Send({{"cmd", "connect"}, {"address", "CC:DD_TALVIK"}})["accepted"], false);
    EXPECT_TRUE(Send({{"cmd", "disconnect"}})["ok"].get<bool>());
    // The plugin is given the bare address: AA:BB_TALVIK loses its suffix on the way.
    EXPECT_EQ(plugin->CountOf("disconnectBT(AA:BB)"), 1);
    EXPECT_EQ(Send({{"cmd", "headband"}})["connectionState"], 0);
}

TEST_F(ManagerAutomationCommandsTest, SimControlsCheckTheirArguments) {
    // There are three outcomes: success with a call, failure with a call where the control itself
    // refused (broken.json, ZZ), and failure with nullptr where the arguments were rejected first.
    // The last group covers absent fields, three channels in place of four, and numbers or text
    // where booleans are due.
    static const struct {
        const char* command;
        bool ok;
        const char* call;  // the control reached, or nullptr
    } cases[] = {
        {R"({"cmd":"sim.scenario","file":"focus.json"})", true, "scenario focus.json"},
        {R"({"cmd":"sim.scenario","file":"broken.json"})", false, "scenario broken.json"},
        {R"({"cmd":"sim.scenario"})", false, nullptr},
        {R"({"cmd":"sim.range","address":"AA:BB","in":false})", true, "range AA:BB out"},
        {R"({"cmd":"sim.range","address":"ZZ","in":true})", false, "range ZZ in"},
        {R"({"cmd":"sim.range","address":"AA:BB"})", false, nullptr},
        {R"({"cmd":"sim.contact","address":"AA:BB","channels":[true,false,true,true]})", true, "contact AA:BB 0"},
        {R"({"cmd":"sim.contact","address":"AA:BB","channels":[true,false,true]})", false, nullptr},
        {R"({"cmd":"sim.contact","address":"AA:BB","channels":[1,0,1,1]})", false, nullptr},
        {R"({"cmd":"sim.impedance","address":"AA:BB","ohms":[1,2,3,40000]})", true, "impedance AA:BB 40000"},
        {R"({"cmd":"sim.impedance","ohms":[1,2,3,4]})", false, nullptr},
        {R"({"cmd":"sim.drop","address":"AA:BB_TALVIK"})", true, "drop AA:BB_TALVIK"},
        {R"({"cmd":"sim.bluetooth","on":false})", true, "bluetooth off"},
        {R"({"cmd":"sim.bluetooth","on":"no"})", false, nullptr},
        {R"({"cmd":"sim.upsidedown","address":"AA:BB","on":true})", true, "upsidedown AA:BB on"},
        {R"({"cmd":"sim.mind","address":"AA:BB","attention":0.8,"relaxation":0.2})", true, "mind AA:BB 0.8 0.2"},
        {R"({"cmd":"sim.mind","address":"AA:BB","attention":0.8})", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Emptied for each case, so the comparison below covers this command alone and also fails
        // on a second call.
        calls.clear();
        const json answer = Send(json::parse(c.command));
        EXPECT_EQ(answer["ok"].get<bool>(), c.ok) << answer.dump();
        if (!c.ok) {
            EXPECT_TRUE(answer["error"].is_string());
        }
        if (c.call != nullptr) {
            EXPECT_EQ(calls, (std::vector<std::string>{c.call}));
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(ManagerAutomationCommandsTest, SimCommandsWithoutAVirtualHeadbandAnswerAnError) {
    // A second driver beside the fixture's, registered without controls. It shares `answers`, so
    // the last line there is its own.
    engine::AutomationDriver bare{[this](const std::string& line) { answers.push_back(line); }, [] { return 0.0; }};
    ManagerAutomationCommands::Register(bare);
    bare.Submit(R"({"cmd":"sim.drop","address":"AA:BB"})");
    const json answer = json::parse(answers.back());
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(answer["error"], "sim.drop: no virtual headband in this app");
}

}  // namespace

/*
 * Drives the HBX_BLE and HBX_EEG facades against a recording plugin and checks what passes each
 * way. Requests go from the facade to the plugin, connects with a frame's delay, and the tests
 * read them back from the plugin's call list. Reports go the other way: a test raises them on the
 * plugin's thread, and the facade's callbacks have run by the time OnPluginThread returns.
 * initializeBT comes before the connects and reports, because it starts the plugin and takes the
 * first subscribers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/BLEController.h"
#include "link/EEGController.h"
#include "tests/manager/ManagerFixture.h"

namespace {

using managertest::OnPluginThread;

// Each test gets its own facade, already one frame old when the test body starts.
class HBX_BLETest : public managertest::ManagerFixture {
protected:
    HBX_BLETest() {
        ble = engine::GameObject::Create("HBX_BLE")->AddComponent<HBX_BLE>();
        RunFrame();
    }
    // The connect calls that reached the plugin.
    std::vector<std::string> ConnectCalls() const {
        std::vector<std::string> connects;
        for (const auto& c : plugin->Calls()) {
            // rfind from position 0 tests for a prefix. A search anywhere in the text would also
            // count disconnectBT(...), which contains the same name.
            if (c.rfind("connectBT", 0) == 0) {
                connects.push_back(c);
            }
        }
        return connects;
    }
};

TEST_F(HBX_BLETest, InitializeStartsThePluginWithTheObjectName) {
    int ready{0};
    ble->initializeBT([&ready] { ++ready; }, {}, {});
    EXPECT_TRUE(log().Has("initializeBT()"));
    EXPECT_TRUE(log().Has("initializeBT: VESSA_ANDROID"));
    EXPECT_EQ(plugin->CountOf("setGameObject(HBX_BLE)"), 1);
    EXPECT_EQ(plugin->CountOf("bluetoothInitialization"), 1);

    // The init subscribers hear the first report only.
    OnPluginThread([this] {
        plugin->functions->initializedFinished();
        plugin->functions->initializedFinished();
    });
    // The subscriber is dropped after its first call, so the second report finds nobody.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(ble->initFinishSubscriberCount(), 0U);
}

TEST_F(HBX_BLETest, ConnectRequestsReachThePluginOneFrameLaterWithTheirType) {
    // The part before the first underscore is the address and the part after it picks the type:
    // TALVIK gives 0, MAGENE gives 1. An id without an underscore is sent whole with type 0.
    static const struct {
        const char* id;
        const char* call;
        const char* logLine;
    } cases[] = {
        {"AA:BB_TALVIK-KV2_x", "connectBT(AA:BB,0)", "Talvik connect action"},
        {"CC:DD_MAGENE", "connectBT(CC:DD,1)", "Magene connect action"},
        {"EE:FF", "connectBT(EE:FF,0)", nullptr},
    };
    ble->initializeBT();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        plugin->ClearCalls();
        // The case before left the link "Connecting", and connectBT refuses requests in that
        // state.
        HBX_SDK_ANDROID::BLEController::getInstance()->updateBTConnectionStatus("Not Connected");
        EXPECT_TRUE(ble->connectBT(c.id));
        EXPECT_EQ(ble->currently_connecting, c.id);
        // The request is held until the next frame, so the plugin has heard nothing yet.
        EXPECT_TRUE(ConnectCalls().empty());
        RunFrame();
        EXPECT_EQ(ConnectCalls(), (std::vector<std::string>{c.call}));
        EXPECT_EQ(ble->getDeviceConnectionStatus(), "Connecting");
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log().Has(c.logLine));
        }
    }
}

TEST_F(HBX_BLETest, AnUnknownTagPreparesNothingButKeepsTheCallbacks) {
    ble->initializeBT();
    std::vector<std::string> succeeded;
    // A true answer means that the request was taken, not that the plugin will be asked. The
    // callback is stored all the same, and the success report below reaches it.
    EXPECT_TRUE(ble->connectBT("AA:BB_OTHER", [&succeeded](const std::string& a) { succeeded.push_back(a); }));
    RunFrames(2);
    EXPECT_TRUE(ConnectCalls().empty());
    OnPluginThread([this] { plugin->connection->connectionSucceed(std::string{"AA:BB"}, 0); });
    EXPECT_EQ(succeeded, (std::vector<std::string>{"AA:BB"}));
}

TEST_F(HBX_BLETest, NoRequestWhileTheLinkIsConnecting) {
    ble->initializeBT();
    ASSERT_TRUE(ble->connectBT("AA:BB_TALVIK"));
    RunFrame();
    ASSERT_EQ(ble->getDeviceConnectionStatus(), "Connecting");
    // A refusal must leave the earlier attempt untouched: the pending id stays and no second call
    // goes out.
    EXPECT_FALSE(ble->connectBT("CC:DD_TALVIK", [](const std::string&) { FAIL() << "stored while connecting"; }));
    EXPECT_EQ(ble->currently_connecting, "AA:BB_TALVIK");
    RunFrame();
    EXPECT_EQ(ConnectCalls(), (std::vector<std::string>{"connectBT(AA:BB,0)"}));
}

TEST_F(HBX_BLETest, OnlyTheLastRequestOfAFrameReachesThePlugin) {
    ble->initializeBT();
    EXPECT_TRUE(ble->connectBT("AA:BB_TALVIK"));
    // The link turns to "Connecting" in the following frame, so a second request within this one
    // is still accepted and replaces the first.
    EXPECT_TRUE(ble->connectBT("CC:DD_MAGENE"));
    RunFrames(2);
    EXPECT_EQ(ConnectCalls(), (std::vector<std::string>{"connectBT(CC:DD,1)"}));
}

TEST_F(HBX_BLETest, OutcomeCallbacksFireOnceAndAreOnlyLoggedAfterwards) {
    ble->initializeBT();
    int successes{0};
    int breaks{0};
    int failures{0};
    ble->connectBT(
        "AA:BB", [&successes](const std::string&) { ++successes; }, [&breaks](const std::string&) { ++breaks; },
        [&failures](const std::string&) { ++failures; });
    // Success and break are reported twice. The first report uses up the callback, while the log
    // line is written for both.
    OnPluginThread([this] {
        plugin->connection->connectionSucceed(std::string{"AA:BB"}, 0);
        plugin->connection->connectionSucceed(std::string{"AA:BB"}, 0);
        plugin->connection->connectionBroken(std::string{"AA:BB"}, 0);
        plugin->connection->connectionBroken(std::string{"AA:BB"}, 0);
        plugin->connection->connectionFail(std::string{"AA:BB"}, std::string{"timeout"});
    });
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(log().Count("HBX BLE connection succeed AA:BB"), 2);
    EXPECT_EQ(log().Count("HBX BLE connection broken AA:BB"), 2);
    EXPECT_TRUE(log().Has("HBX BLE connection failed AA:BB"));

    // A success with no callback set is only logged; a cleared one is not called.
    ble->populateBLE_FinishConnecting([&successes](const std::string&) { ++successes; }, false);
    // With true the call clears the stored callback, here the one set just above, so the success
    // below leaves the count at 1.
    ble->populateBLE_FinishConnecting({}, true);
    OnPluginThread([this] { plugin->connection->connectionSucceed(std::string{"AA:BB"}, 0); });
    EXPECT_EQ(successes, 1);
}

TEST_F(HBX_BLETest, StatusAndBluetoothSubscribersPersistAndCanBeRemoved) {
    std::vector<std::string> statuses;
    std::vector<bool> bluetooth;
    // Removing a subscriber means finding it by equality, which a lambda does not offer. Two
    // Listeners are equal when they write to the same vector, so the fresh one passed for removal
    // matches the one stored.
    struct Listener {
        std::vector<std::string>* out;
        void operator()(const std::string& s) const { out->push_back(s); }
        bool operator==(const Listener&) const = default;
    };
    ble->initializeBT({}, Listener{&statuses}, [&bluetooth](bool on) { bluetooth.push_back(on); });
    OnPluginThread([this] {
        plugin->connection->connectionSucceed(std::string{"AA:BB"}, 0);
        plugin->functions->bluetoothStatusCallBack(false);
    });
    // The second status comes from the Bluetooth report: switching off also marks the link as not
    // connected.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Connected", "Not Connected"}));
    EXPECT_EQ(bluetooth, (std::vector<bool>{false}));

    ble->populateBLE_DeviceStatusUpdateCallBack(Listener{&statuses}, true);
    EXPECT_EQ(ble->deviceStatusSubscriberCount(), 0U);
    OnPluginThread([this] { plugin->connection->connectionSucceed(std::string{"AA:BB"}, 0); });
    // Still the two entries from before, as the success after the removal is not heard.
    EXPECT_EQ(statuses.size(), 2U);
}

TEST_F(HBX_BLETest, QueriesAndCommandsGoToTheController) {
    plugin->SetMCUID(std::string{"MCU0000001"});
    plugin->SetBluetoothVersion(std::string{"5.2"});
    ble->initializeBT();
    EXPECT_EQ(ble->getMCUID("AA:BB"), std::optional<std::string>{"MCU0000001"});
    EXPECT_TRUE(log().Has("Got MCUID: AA:BB"));
    EXPECT_EQ(ble->getBluetoothVersion(), "5.2");
    EXPECT_TRUE(log().Has("getBluetoothVersion=5.2"));
    ble->sendCommand("COMMAND_CAL_START");
    // The tag is cut off before the plugin is asked, so AA:BB_TALVIK goes out as AA:BB.
    ble->disconnectBT("AA:BB_TALVIK");
    EXPECT_TRUE(log().Has("disconnectBT address_info[0]AA:BB"));
    EXPECT_EQ(plugin->CountOf("grabInputCommand(COMMAND_CAL_START)"), 1);
    EXPECT_EQ(plugin->CountOf("disconnectBT(AA:BB)"), 1);
    EXPECT_EQ(ble->getDeviceConnectionStatus(), "Not Connected");
    EXPECT_EQ(ble->getConnectedString(), "Connected");
    EXPECT_EQ(ble->getConnectingString(), "Connecting");
    EXPECT_EQ(ble->getNotConnectedString(), "Not Connected");
}

TEST_F(HBX_BLETest, ASecondFacadeDestroysItsOwnObject) {
    auto* second = engine::GameObject::Create("HBX_BLE (2)");
    engine::WeakRef<engine::GameObject> secondRef{second};
    // AddComponent destroys the whole object when an instance already exists. The raw pointer must
    // not be used after this line, which is why the check goes through the weak reference.
    second->AddComponent<HBX_BLE>();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(HBX_BLE::instance(), ble);
}

TEST_F(HBX_BLETest, UnloadingDelegatesKeepsFilteredImpedanceAndAcknowledgements) {
    auto* facade = engine::GameObject::Create("HBX_EEG")->AddComponent<HBX_EEG>();
    std::vector<std::string> heard;
    // Builds a delegate that records its name and takes whatever arguments come, so one helper
    // fits delegates with different signatures.
    const auto note = [&heard](std::string kind) { return [&heard, kind](auto&&...) { heard.push_back(kind); }; };
    facade->assignFilteredDataDelegate(note("filtered"));
    facade->assignEEGImpedanceDelegate(note("impedance"));
    facade->assignCommandACKDelegate(note("ack"));
    facade->assignAttentionDelegate(note("attention"));
    facade->assignMCUIDDelegate(note("mcuid"));
    facade->assignChannelDelegate(note("channels"));
    EXPECT_TRUE(log().Has("assignEEGImpedanceDelegate"));
    facade->unloadDelegates();

    const auto controller = HBX_SDK_ANDROID::EEGController::getInstance();
    // The controller is called directly, so heard fills in call order. The attention, MCUID and
    // channel reports find no delegate after the unload.
    controller->EEG_GetFilteredData(std::vector<float>(1000));
    controller->EEG_GetImpedance(std::vector<float>{1, 2, 3, 4});
    controller->commandACK("DC");
    controller->EEG_GetAttention(0.5F);
    controller->EEG_GetMCUID("MCU00000001");
    controller->EEG_ChannelStatus({true, true, true, true});
    EXPECT_EQ(heard, (std::vector<std::string>{"filtered", "impedance", "ack"}));
}

}  // namespace

// The BLE controller's traffic: link status, connection callbacks and the order in
// which listeners hear them, Bluetooth switching, scan hits and the log lines.

#include "tests/link/LinkFixture.h"

namespace linktest {
namespace {

// Each test works from two sides: it calls the controller as the app would, and it fires the
// plugin's callbacks by hand through plugin->connection, plugin->scan and plugin->functions.
// Nothing arrives unless the test fires it, so the exact contents of heard and plugin->Calls() can
// be compared.
class BLEControllerTest : public LinkFixture {
protected:
    // The plugin's call list is cleared last, so comparisons of plugin->Calls() start empty
    // whatever StartLink caused. The log is not cleared here, so a test that counts lines has to
    // take its own starting count.
    void SetUp() override {
        LinkFixture::SetUp();
        StartLink();
        controller = BLEController::getInstance();
        plugin->ClearCalls();
    }

    // Every listener writes what it heard into one list, so tests see the order.
    void RecordAllListeners() {
        // This slot holds a single listener. A test that assigns its own status listener after
        // RecordAllListeners takes the slot over, and heard then gets no more "status" entries.
        controller->addBTDeviceConnectionDelegate([this](const std::string& s) { heard.push_back("status " + s); });
        controller->putBLE_SetDeviceConnectStatus([this](const std::string& a) { heard.push_back("succeeded " + a); });
        controller->putBLE_SetDeviceConnectFailStatus([this](const std::string& a) { heard.push_back("failed " + a); });
        controller->putBLE_SetDeviceNotConnectStatus([this](const std::string& a) { heard.push_back("broken " + a); });
        controller->assignBTStatusCallBack([this](bool on) { heard.push_back(on ? "bluetooth on" : "bluetooth off"); });
        // The brackets make an empty text visible, so a call with "" is recorded as "init []".
        controller->putCompletedBTInit([this](const std::string& s) { heard.push_back("init [" + s + "]"); });
        controller->assignErrorLogCallBack([this](const std::string& e) { heard.push_back("error " + e); });
        controller->assignScanCallBack(
            [this](const std::string& a, const std::string& n) { heard.push_back("found " + a + " " + n); });
    }

    std::shared_ptr<BLEController> controller;
    std::vector<std::string> heard;
};

TEST_F(BLEControllerTest, ConnectReportsConnectingBeforeThePluginAnswers) {
    RecordAllListeners();
    EXPECT_EQ(controller->getBTConnectionStatus(), "Not Connected");

    controller->connectBT("AA:BB:CC");
    // The whole list is compared, so this also shows that no address listener has run: "succeeded"
    // needs the plugin's own connectionSucceed callback.
    EXPECT_EQ(heard, (std::vector<std::string>{"status Connecting"}));
    EXPECT_EQ(controller->getBTConnectionStatus(), "Connecting");
    EXPECT_EQ(controller->getCurrentConnectingDevice(), "AA:BB:CC");
    EXPECT_TRUE(log.Has("BT CONNECTION STATUS Connecting"));

    // The plugin is asked first; the status follows without waiting for its answer.
    std::vector<std::size_t> pluginCallsWhenHeard;
    // This replaces the recording status listener and notes how many calls the plugin has received
    // at the moment the status is heard.
    controller->addBTDeviceConnectionDelegate(
        [&](const std::string&) { pluginCallsWhenHeard.push_back(plugin->Calls().size()); });
    controller->connectBT("11:22:33", 1);
    controller->disconnectBT("11:22:33");
    // The first connectBT left one call behind. The second is already in the list when its status
    // is heard, giving 2, and the disconnect gives 3. Reporting the status before asking the
    // plugin would give 1 and 2.
    EXPECT_EQ(pluginCallsWhenHeard, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(plugin->Calls(),
              (std::vector<std::string>{"connectBT(AA:BB:CC,0)", "connectBT(11:22:33,1)", "disconnectBT(11:22:33)"}));
    // disconnectBT changes the status by itself; the test never fires connectionBroken.
    EXPECT_EQ(controller->getBTConnectionStatus(), "Not Connected");
    EXPECT_TRUE(log.Has("BT CONNECTION STATUS Not Connected"));
}

TEST_F(BLEControllerTest, StatusListenersHearTheNewStatusBeforeTheAddressListeners) {
    RecordAllListeners();
    // The callback works without an earlier connectBT, so a success reported by the plugin alone
    // is enough to set the status and both address getters.
    plugin->connection->connectionSucceed("AA", 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"status Connected", "succeeded AA"}));
    EXPECT_EQ(controller->getCurrentConnectedDevice(), "AA");
    EXPECT_EQ(controller->getCurrentConnectedDevices(), (std::vector<std::string>{"AA"}));

    heard.clear();
    plugin->connection->connectionSucceed("BB", 1);
    // The status follows the latest event and not the device list: breaking AA reports "Not
    // Connected" although BB is still listed as connected.
    plugin->connection->connectionBroken("AA", 0);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"status Connected", "succeeded BB", "status Not Connected", "broken AA"}));
    EXPECT_EQ(controller->getCurrentConnectedDevices(), (std::vector<std::string>{"BB"}));
    // The last successful address stays; only the list follows breaks.
    EXPECT_EQ(controller->getCurrentConnectedDevice(), "BB");

    heard.clear();
    plugin->connection->connectionFail("CC", "GATT error 133");
    // The failure listener gets only the address. The reason text goes to the log.
    EXPECT_EQ(heard, (std::vector<std::string>{"status Not Connected", "failed CC"}));
    EXPECT_TRUE(log.Has("GATT error 133"));
    // The last entry is the status line, so the reason has to be logged before the status changes.
    EXPECT_EQ(log.sink().Entries().back().line, "BT CONNECTION STATUS Not Connected");
}

// No listener is assigned in this test, so each callback has to get past its empty slot and still
// do the rest of its work.
TEST_F(BLEControllerTest, CallbacksWithEmptySlotsOnlyLog) {
    plugin->scan->deviceFoundCB("AA:BB_TALVIK", "Kelvara 2");
    plugin->connection->connectionSucceed("AA:BB_TALVIK", 0);
    plugin->functions->initializedFinished();
    plugin->scan->scanReset();

    EXPECT_TRUE(log.Has("scanCallBackInterface address=AA:BB_TALVIK name=Kelvara 2"));
    EXPECT_TRUE(log.Has("Initialized Finished"));
    // Without a status listener the status is stored but not logged.
    EXPECT_EQ(controller->getBTConnectionStatus(), "Connected");
    // Searching for a fragment catches the line with any status in it. It also covers lines
    // written during SetUp, because the log is kept from there.
    EXPECT_FALSE(log.HasFragment("BT CONNECTION STATUS"));
}

TEST_F(BLEControllerTest, ScanHitsReachTheListenerBeforeTheirLogLine) {
    std::vector<std::size_t> linesWhenHeard;
    controller->assignScanCallBack([&](const std::string& address, const std::string& name) {
        heard.push_back(address + "|" + name);
        linesWhenHeard.push_back(log.Lines().size());
    });
    EXPECT_TRUE(log.Has("HBX DLL BLEController.assignScanCallBack()"));
    // Taken after the assignment, because assigning the listener writes a log line of its own.
    const std::size_t before = log.Lines().size();

    plugin->scan->deviceFoundCB("AA:BB_TALVIK", "Kelvara");
    // Missing texts reach the listener as empty strings, so the joined record is just "|".
    plugin->scan->deviceFoundCB(std::nullopt, std::nullopt);

    EXPECT_EQ(heard, (std::vector<std::string>{"AA:BB_TALVIK|Kelvara", "|"}));
    // The first hit is heard while the log still holds the starting count, and its own line then
    // makes it one more for the second hit. Logging before calling would shift both numbers up by
    // one.
    EXPECT_EQ(linesWhenHeard, (std::vector<std::size_t>{before, before + 1}));
    EXPECT_TRUE(log.Has("scanCallBackInterface address= name="));
}

TEST_F(BLEControllerTest, InitFinishedStartsScanningThenTellsTheListener) {
    RecordAllListeners();
    plugin->functions->initializedFinished();
    // The test never calls startStopScanning itself; the controller does so in answer to the
    // callback.
    EXPECT_EQ(plugin->Calls(), (std::vector<std::string>{"startStopScanning(True)"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"init []"}));
}

TEST_F(BLEControllerTest, BluetoothOffDisconnectsBeforeTheBluetoothListenerHears) {
    RecordAllListeners();
    plugin->connection->connectionSucceed("AA", 0);
    // Drops the entries of the connection made above, so the lists below hold only what the
    // switches cause.
    heard.clear();

    plugin->functions->bluetoothStatusCallBack(true);
    // Switching on tells the Bluetooth listener alone and leaves an existing link status as it
    // was.
    EXPECT_EQ(heard, (std::vector<std::string>{"bluetooth on"}));
    EXPECT_TRUE(controller->getBTStatus());
    EXPECT_EQ(controller->getBTConnectionStatus(), "Connected");

    heard.clear();
    plugin->functions->bluetoothStatusCallBack(false);
    // Switching off reports the lost link through the status listener only. There is no "broken
    // AA" entry, so code that waits for the address listener does not learn of the loss this way.
    EXPECT_EQ(heard, (std::vector<std::string>{"status Not Connected", "bluetooth off"}));
    EXPECT_FALSE(controller->getBTStatus());
    EXPECT_TRUE(log.Has("bluetoothStatusCallBack: False"));
    EXPECT_TRUE(log.Has("HBX DLL bluetoothSwitchStatus: False"));
    EXPECT_TRUE(log.Has("HBX DLL bluetoothSwitchStatus: True"));
}

TEST_F(BLEControllerTest, BluetoothSwitchWithoutListenerIsAnErrorButStillStoresTheState) {
    plugin->functions->bluetoothStatusCallBack(true);
    plugin->connection->connectionSucceed("AA", 0);
    plugin->functions->bluetoothStatusCallBack(false);

    // Both switches report the empty slot, one line each, and neither stops there: the Bluetooth
    // state and the link status below are still updated.
    EXPECT_EQ(log.Count("HBX DLL btStatusCallback not set!"), 2);
    EXPECT_FALSE(controller->getBTStatus());
    EXPECT_EQ(controller->getBTConnectionStatus(), "Not Connected");
}

TEST_F(BLEControllerTest, GetBTStatusStoresAndTellsTheListenerIfSet) {
    // The two names differ only in their first letter: GetBTStatus(bool) takes in a reported
    // state, while getBTStatus() reads the stored one.
    controller->GetBTStatus(true);
    EXPECT_TRUE(log.Has("HBX DLL GetBTStatus(True)"));
    EXPECT_TRUE(controller->getBTStatus());
    // An empty slot is accepted silently here, whereas a Bluetooth switch logs it as an error.
    EXPECT_FALSE(log.Has("HBX DLL btStatusCallback not set!"));

    RecordAllListeners();
    controller->GetBTStatus(false);
    EXPECT_TRUE(log.Has("HBX DLL GetBTStatus(False)"));
    EXPECT_EQ(heard, (std::vector<std::string>{"bluetooth off"}));
    // Unlike a switch, a status report leaves the link status alone.
    EXPECT_EQ(controller->getBTConnectionStatus(), "Not Connected");
}

TEST_F(BLEControllerTest, ErrorCallbacksReachTheErrorListenerWithTheirPrefix) {
    RecordAllListeners();
    plugin->functions->errorLog("a");
    plugin->scan->errorLog("b");
    plugin->connection->errorLog(std::nullopt);
    // The leading "error " comes from the recorder; the controller adds the rest. A missing text
    // leaves the prefix with its trailing space.
    EXPECT_EQ(heard, (std::vector<std::string>{"error HBX Error a", "error Scan Error b", "error Connection Error "}));
}

TEST_F(BLEControllerTest, PluginQueriesAreForwardedAndLogged) {
    plugin->SetBluetoothPermission(false);
    plugin->SetBluetoothVersion(std::string{"4.2"});
    EXPECT_FALSE(controller->isBluetoothPermissionGranted());
    EXPECT_EQ(controller->getBluetoothVersion(), "4.2");
    // getBluetoothVersion logs once without and once with the answer. The lines are counted from
    // the end of the log, so no other logging call may come between it and these checks.
    EXPECT_EQ(log.Lines().end()[-2], "HBX DLL getBluetoothVersion ");
    EXPECT_EQ(log.Lines().end()[-1], "HBX DLL getBluetoothVersion 4.2");

    EXPECT_EQ(controller->grabMCUID("AA:BB"), std::optional<std::string>{"MCU12345678"});
    EXPECT_TRUE(log.Has("HBX DLL grabMCUIDVESSA AA:BB"));
    EXPECT_TRUE(log.Has("HBX DLL grabMCUIDVESSA AA:BB\n Got: MCU12345678"));
    // A missing id is handed back as nullopt and not turned into an empty string, so callers must
    // check the result before using it.
    plugin->SetMCUID(std::nullopt);
    EXPECT_EQ(controller->grabMCUID("AA:BB"), std::nullopt);

    EXPECT_EQ(controller->getSDKVersion(), "3.1.4");
    controller->startStopScanning(false);
    controller->clearList();
    controller->grabInputCommand("COMMAND_AC_LEADOFF");
    // getSDKVersion leaves no entry in this list although it was called above, while repeated
    // queries such as grabMCUID appear once per call.
    EXPECT_EQ(plugin->Calls(),
              (std::vector<std::string>{"isBluetoothPermissionGranted", "getBluetoothVersion", "grabMCUID(AA:BB)",
                                        "grabMCUID(AA:BB)", "startStopScanning(False)", "clearBLEDeviceList",
                                        "grabInputCommand(COMMAND_AC_LEADOFF)"}));
}

TEST_F(BLEControllerTest, AssigningReplacesTheListenerAndAssigningNothingClearsIt) {
    controller->addBTDeviceConnectionDelegate([this](const std::string& s) { heard.push_back("first " + s); });
    controller->addBTDeviceConnectionDelegate([this](const std::string& s) { heard.push_back("second " + s); });
    controller->connectBT("AA");
    // The disconnect that follows has no one to tell, so heard keeps its single entry. "first" is
    // missing from it because the second assignment replaced that listener instead of joining it.
    controller->addBTDeviceConnectionDelegate(nullptr);
    controller->disconnectBT("AA");
    EXPECT_EQ(heard, (std::vector<std::string>{"second Connecting"}));
}

}  // namespace
}  // namespace linktest

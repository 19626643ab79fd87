/*
 * Follows the manager through start-up, scanning, connecting and losing a band, with a recording
 * plugin in place of the radio. Plugin reports come on the plugin's thread: the link status
 * changes at once, while the manager's connection and Bluetooth handlers wait for the next frame,
 * so several tests look both before and after RunFrame. The connection state climbs from 0 through
 * 1 (connecting), 2 (link up, success not yet handled) and 3 (no device ID yet) to 4. ConnectKV
 * starts an attempt and clears the guards that let a break or a failure be heard once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/BLEController.h"
#include "link/LinkClock.h"
#include "tests/manager/ManagerFixture.h"

namespace {

using managertest::OnPluginThread;

// Adds event counters and state polling to the shared fixture. Listen needs a manager that already
// exists and belongs once in a test: a second call would add the handlers again and count double.
class HBX_ManagerTest : public managertest::ManagerFixture {
protected:
    // Counts every manager event a screen could hear.
    void Listen() {
        manager->connectionSuccessfulCallback += [this] { ++successes; };
        manager->connectionBrokenCallback += [this] { ++breaks; };
        manager->connectionFailedCallback += [this] { ++failures; };
        manager->bluetoothTurnedOffCallback += [this] { ++bluetoothOff; };
    }
    // The plugin's success for the band being connected, on its thread.
    void PluginConnects(const std::string& address) {
        // Raises the link-level report only. The manager's own success handler runs when a later
        // frame drains the queue.
        OnPluginThread([this, address] { plugin->connection->connectionSucceed(address, 0); });
    }
    // Runs frames the way the device screens do: polling the state each frame.
    std::vector<int> PollStates(int frames) {
        std::vector<int> states;
        for (int i = 0; i < frames; ++i) {
            RunFrame();
            const int s = manager->GetConnectionState();
            // Repeats are collapsed, so polls of 1, 1, 3, 3 give {1, 3}. With zero frames the list
            // is empty and back() must not be called on it.
            if (states.empty() || states.back() != s) {
                states.push_back(s);
            }
        }
        return states;
    }

    int successes{0};
    int breaks{0};
    int failures{0};
    int bluetoothOff{0};
};

// Lines a user reading the log would take for a fault.
std::vector<std::string> ErrorLines(engine::ScopedLogCapture& capture) {
    std::vector<std::string> errors;
    for (const auto& entry : capture.sink().Entries()) {
        // Warnings and plain lines don't count, so a test can expect an empty list although
        // start-up writes to the log.
        if (entry.level == engine::LogLevel::Error) {
            errors.push_back(entry.line);
        }
    }
    return errors;
}

TEST_F(HBX_ManagerTest, FirstFrameKeepsTheScreenOnStartsTheLinkAndScansWithoutAnError) {
    // The plugin may report its Bluetooth state before or after its initialisation.
    static const struct {
        const char* name;
        bool bluetoothFirst;
    } cases[] = {{"Bluetooth status first", true}, {"initialisation first", false}};
    // Both passes run inside one test, so the link, the log and the recorded calls are reset by
    // hand. Otherwise counts from the first pass would carry over into the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        managertest::ResetLink();
        log().sink().Clear();
        CreateSystems();
        EXPECT_EQ(plugin->CountOf("bluetoothInitialization"), 0);
        RunFrame();
        EXPECT_EQ(sleep->Get(), platform::SleepTimeout::NeverSleep);
        EXPECT_EQ(plugin->CountOf("bluetoothInitialization"), 1);
        // The phone's adapter was asked before the first scan request.
        EXPECT_TRUE(manager->IsScanning());
        // The scan rests on the adapter's answer here, as the plugin's own status report has not
        // come yet.
        EXPECT_TRUE(manager->IsBluetoothEnabled());
        EXPECT_FALSE(manager->BTStatusFetched());
        EXPECT_TRUE(log().Has("HBX SetScanning True"));

        // Whichever report comes first, the state after the next frame has to be the same.
        OnPluginThread([this, &c] {
            if (c.bluetoothFirst) {
                plugin->functions->bluetoothStatusCallBack(true);
            }
            plugin->functions->initializedFinished();
            if (!c.bluetoothFirst) {
                plugin->functions->bluetoothStatusCallBack(true);
            }
        });
        EXPECT_FALSE(manager->IsInitCompleted());  // queued until the next frame
        RunFrame();
        EXPECT_TRUE(manager->IsInitCompleted());
        EXPECT_TRUE(manager->BTStatusFetched());
        EXPECT_TRUE(manager->IsScanning());
        EXPECT_TRUE(log().Has("HBX BT setting changed: True"));
        EXPECT_EQ(plugin->CountOf("startStopScanning(True)"), 2);  // the manager's and the link's own at init
        EXPECT_EQ(ErrorLines(log()), std::vector<std::string>{});

        // Destroyed at once, because a new facade or manager destroys its own object while an
        // earlier instance lives, and the next pass creates new ones.
        engine::Object::DestroyImmediate(&ble->gameObject());
        engine::Object::DestroyImmediate(&eeg->gameObject());
        engine::Object::DestroyImmediate(&manager->gameObject());
        plugin->ClearCalls();
    }
}

TEST_F(HBX_ManagerTest, WithBluetoothOffTheFirstScanWaitsForTheSwitch) {
    // Has to be set before the first frame, as that is when the manager asks the adapter.
    adapter->SetEnabled(false);
    CreateSystems();
    RunFrame();
    EXPECT_FALSE(manager->IsScanning());
    EXPECT_EQ(plugin->CountOf("startStopScanning(True)"), 0);
    EXPECT_EQ(ErrorLines(log()), std::vector<std::string>{});

    // The status report alone starts the scan that was held back. The plugin has not reported its
    // initialisation here, so the link's own request is absent and the count is 1 instead of 2.
    OnPluginThread([this] { plugin->functions->bluetoothStatusCallBack(true); });
    RunFrame();
    EXPECT_TRUE(manager->IsScanning());
    EXPECT_EQ(plugin->CountOf("startStopScanning(True)"), 1);
}

TEST_F(HBX_ManagerTest, WithoutTheLocationPermissionAConnectIsRefusedUntilThePermissionIsGiven) {
    permissions = std::make_shared<platform::DesktopPermissions>(platform::PermissionMode::Ask);
    // Replaces the fixture's services until the end of the test. It stands before CreateSystems so
    // that the manager starts without the permission.
    platform::ScopedPlatformServices asking{Services(permissions, sleep)};
    CreateSystems();
    Listen();
    RunFrames(3);
    EXPECT_EQ(plugin->CountOf("bluetoothInitialization"), 0);
    EXPECT_FALSE(manager->IsScanning());
    // Three frames have run but the line is there once: the skip is not logged again in each
    // frame.
    EXPECT_EQ(log().Count("HBX Init skipped: the location permission is not granted"), 1);

    // Nobody would ever answer this attempt: it must not leave the link "Connecting".
    EXPECT_FALSE(manager->ConnectKV("AA:BB_TALVIK"));
    EXPECT_TRUE(log().Has("HBX Can't start connect: the link is not started (location permission not granted)"));
    RunFrames(2);
    EXPECT_EQ(ble->getDeviceConnectionStatus(), "Not Connected");
    EXPECT_EQ(manager->GetConnectionState(), 0);
    EXPECT_EQ(manager->GetConnectingKVAddress(), "");
    EXPECT_EQ(plugin->CountOf("connectBT(AA:BB,0)"), 0);

    // No restart is needed, as the next frame sees the permission and starts the link.
    permissions->SetGranted(HBX_Manager::kLocationPermission, true);
    RunFrame();
    ASSERT_EQ(plugin->CountOf("bluetoothInitialization"), 1);
    OnPluginThread([this] {
        plugin->functions->bluetoothStatusCallBack(true);
        plugin->functions->initializedFinished();
    });
    RunFrame();
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    PollStates(2);
    EXPECT_EQ(plugin->CountOf("connectBT(AA:BB,0)"), 1);
    PluginConnects("AA:BB");
    // Sixty frames give the device ID step time to finish. By then the success event has come
    // twice, once for the link and once on reaching state 4.
    EXPECT_EQ(PollStates(60).back(), 4);
    EXPECT_EQ(successes, 2);
}

TEST_F(HBX_ManagerTest, TheLinkReadsTheEnginesWallClockWhileTheManagerLives) {
    using HBX_SDK_ANDROID::LinkClock;
    // The tests' clock normally has offset 0, so a reading of 90 can be told apart from an
    // untouched one.
    wallClock().SetUtcOffsetMinutes(90);
    CreateSystems();
    // The clock is in place before the first frame, in which the controller takes its launch time.
    ASSERT_TRUE(LinkClock::HasWallClock());
    const auto reading = LinkClock::Now();
    EXPECT_EQ(reading.utc, wallClock().UtcNow());
    EXPECT_EQ(reading.utcOffsetMinutes, 90);
    RunFrame();
    // The controller the manager starts in that frame is named by the engine's local time.
    const auto launched = HBX_SDK_ANDROID::BLEController::getInstance()->timeAtLaunch();
    EXPECT_EQ(launched.utc, wallClock().UtcNow());
    EXPECT_EQ(launched.utcOffsetMinutes, 90);

    // Destroying the manager takes the clock away from the link again. Until then the link always
    // had one, so the warning about a missing clock was not logged.
    engine::Object::DestroyImmediate(&manager->gameObject());
    EXPECT_FALSE(LinkClock::HasWallClock());
    EXPECT_FALSE(log().Has(LinkClock::kNoClockWarning));
}

TEST_F(HBX_ManagerTest, ScanningRequestsThatMakeNoSenseAreLoggedAndIgnored) {
    StartConnected();
    ASSERT_TRUE(manager->IsScanning());
    manager->SetScanning(true);
    EXPECT_TRUE(log().Has("Already is this current state"));

    // Scanning is stopped first, so that the refusal below comes from Bluetooth being off and not
    // from asking for the state already held.
    manager->SetScanning(false);
    EXPECT_TRUE(log().Has("HBX SetScanning False"));
    OnPluginThread([this] { plugin->functions->bluetoothStatusCallBack(false); });
    RunFrame();
    log().sink().Clear();
    manager->SetScanning(true);
    EXPECT_TRUE(log().Has("Cannot set scanning to True. Bluetooth is False"));
    EXPECT_FALSE(manager->IsScanning());
}

TEST_F(HBX_ManagerTest, ScannedDevicesAreListedOnceAndSecondGenerationNeedsBluetooth5) {
    // Below version 5 a Kelvara 2 is left out of the list, and IsAddressDetected then doesn't know
    // it either.
    plugin->SetBluetoothVersion(std::string{"4.2"});
    StartConnected();
    Found("AA:BB_TALVIK", "Kelvara");
    Found("AA:BB_TALVIK", "Kelvara");
    Found("CC:DD_TALVIK", "Kelvara 2");
    RunFrame();
    EXPECT_EQ(manager->GetScannedKelvaraList(), (std::vector<StringPair>{{"AA:BB_TALVIK", "Kelvara"}}));
    EXPECT_EQ(log().Count("HBX repeated device ID.  Not adding to list"), 1);
    EXPECT_FALSE(manager->IsKelvara2Detected());
    // The address is trimmed and compared with the part before the underscore, so it matches
    // AA:BB_TALVIK.
    EXPECT_TRUE(manager->IsAddressDetected("  AA:BB "));
    EXPECT_FALSE(manager->IsAddressDetected("CC:DD"));

    // The version counts at the moment a device is found: the band left out before is accepted
    // once the plugin answers 5.0.
    plugin->SetBluetoothVersion(std::string{"5.0"});
    Found("CC:DD_TALVIK", "Kelvara 2");
    RunFrame();
    EXPECT_TRUE(manager->IsKelvara2Detected());
    EXPECT_EQ(manager->GetScannedKelvaraList().size(), 2U);
}

TEST_F(HBX_ManagerTest, TheListIsRefreshedEverySixSecondsExceptWhileConnecting) {
    StartConnected();
    Found("AA:BB_TALVIK", "Kelvara");
    RunFrame();
    ASSERT_EQ(manager->GetScannedKelvaraList().size(), 1U);
    // After the refresh time of 6 seconds the list is emptied, and a band that is still near has
    // to be found again.
    AdvanceSeconds(6.5);
    EXPECT_TRUE(manager->GetScannedKelvaraList().empty());

    Found("AA:BB_TALVIK", "Kelvara");
    ASSERT_TRUE(manager->ConnectKV("CC:DD_TALVIK"));
    RunFrame();  // the facade asks the plugin: link status "Connecting"
    // Starting an attempt empties the list, so the band must be reported again to be in it.
    Found("AA:BB_TALVIK", "Kelvara");
    RunFrame();
    ASSERT_EQ(manager->GetConnectionState(), 1);
    ASSERT_EQ(manager->GetScannedKelvaraList().size(), 1U);
    // In state 1 neither a direct ClearList nor the refresh due after 6 seconds takes the entry
    // away.
    manager->ClearList();
    AdvanceSeconds(7.0);
    EXPECT_EQ(manager->GetScannedKelvaraList().size(), 1U);
}

TEST_F(HBX_ManagerTest, ConnectionStateFollowsLinkStatusAddressAndDeviceID) {
    StartConnected();
    Listen();
    auto& controller = *HBX_SDK_ANDROID::BLEController::getInstance();
    EXPECT_EQ(manager->GetConnectionState(), 0);
    // "Connected" heard before the success handler ran on the main thread.
    OnPluginThread([&controller] { controller.updateBTConnectionStatus("Connected"); });
    // The status is visible at once while the success handler still waits, which makes state 2.
    // The next frame runs the handler and gives 3.
    EXPECT_EQ(manager->GetConnectionState(), 2);
    RunFrame();
    EXPECT_EQ(manager->GetConnectionState(), 3);
    EXPECT_TRUE(log().Has("HBX connection succeed : "));
    // Eleven characters pass as a device ID, and the state reads 4 without another frame.
    OnPluginThread([this] { plugin->eeg->EEG_GetMCUID(std::string{"MCU12345678"}); });
    EXPECT_EQ(manager->GetConnectionState(), 4);
    EXPECT_EQ(manager->GetConnectedKVMCUID(), "MCU12345678");
}

TEST_F(HBX_ManagerTest, FirstGenerationBandConnectsThroughTheDeviceIDQuestion) {
    plugin->SetMCUID(std::string{"MCU0001"});  // 7 characters: not a device ID yet
    StartConnected();
    Listen();
    // The version decides where the device ID comes from. For a KV1 band the plugin is asked for
    // it, while a KV2 band uses its address.
    OnPluginThread([this] { plugin->eeg->GetKelvaraVersion(std::string{"KV1.3"}); });
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    EXPECT_TRUE(log().Has("HBX ConnectKV AA:BB_TALVIK"));
    EXPECT_TRUE(log().Has("grabKelvaraVersion version=KV1.3"));
    EXPECT_EQ(manager->GetConnectingKVAddress(), "AA:BB_TALVIK");
    // The list is put together from three pieces, because PollStates runs a frame before it reads
    // and would miss state 2. The pieces add 1, 2 and 3, and the band stays at 3 while the
    // plugin's answer is too short.
    std::vector<int> states = PollStates(2);
    PluginConnects("AA:BB");
    EXPECT_TRUE(log().Has("HBX KV connection status changed: Connected for address: AA:BB_TALVIK"));
    states.push_back(manager->GetConnectionState());  // a screen polling before the next drain
    const auto more = PollStates(60);
    states.insert(states.end(), more.begin(), more.end());
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(successes, 1);  // the link-level success
    const int asked = plugin->CountOf("grabMCUID(AA:BB_TALVIK)");
    EXPECT_GT(asked, 10);  // asked again every frame
    // One question goes out per frame in state 3, so three more frames add exactly three calls.
    RunFrames(3);
    EXPECT_EQ(plugin->CountOf("grabMCUID(AA:BB_TALVIK)"), asked + 3);
    EXPECT_TRUE(log().Has("HBX Pull mcuid: "));

    // Now the answer is long enough, so the next frames leave state 3.
    plugin->SetMCUID(std::string{"MCU00000042"});
    const auto last = PollStates(3);
    EXPECT_EQ(last.back(), 4);
    EXPECT_EQ(successes, 2);  // and again on reaching 4
    EXPECT_TRUE(log().Has("HBX Pull mcuid: MCU00000042"));
    EXPECT_TRUE(log().Has("HBX Connection state, 3 -> 4"));
    EXPECT_EQ(manager->GetConnectedKVAddress(), "AA:BB_TALVIK");
}

TEST_F(HBX_ManagerTest, SecondGenerationBandUsesItsAddressAsDeviceID) {
    StartConnected();
    Listen();
    // With a KV2 version the whole id, tag included, becomes the device ID, so the plugin must not
    // be asked for one.
    OnPluginThread([this] { plugin->eeg->GetKelvaraVersion(std::string{"KV2.0"}); });
    ASSERT_TRUE(manager->ConnectKV("AA:BB:CC:DD_TALVIK"));
    PollStates(2);
    PluginConnects("AA:BB:CC:DD");
    const auto states = PollStates(60);
    EXPECT_EQ(states.back(), 4);
    EXPECT_EQ(manager->GetConnectedKVMCUID(), "AA:BB:CC:DD_TALVIK");
    EXPECT_EQ(plugin->CountOf("grabMCUID(AA:BB:CC:DD_TALVIK)"), 0);
    EXPECT_EQ(successes, 2);
}

TEST_F(HBX_ManagerTest, ABreakIsHeardOnceUntilTheNextAttempt) {
    StartConnected();
    Listen();
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    PollStates(2);
    PluginConnects("AA:BB");
    PollStates(2);
    manager->SetReceiveEEG(true);
    // Both breaks wait for the same frame. The first sets the guard, so the second is neither
    // raised nor logged.
    OnPluginThread([this] {
        plugin->connection->connectionBroken(std::string{"AA:BB"}, 0);
        plugin->connection->connectionBroken(std::string{"AA:BB"}, 0);
    });
    const auto states = PollStates(2);
    EXPECT_EQ(states.back(), 0);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(log().Count("HBX connection broken : AA:BB"), 1);
    // A break also ends the EEG stream and forgets both addresses and the device ID, so the next
    // attempt starts from nothing.
    EXPECT_FALSE(manager->GetReceiveEEGState());
    EXPECT_EQ(manager->GetConnectedKVAddress(), "");
    EXPECT_EQ(manager->GetConnectingKVAddress(), "");
    EXPECT_EQ(manager->GetConnectedKVMCUID(), "");

    // The guard from the break above still holds, so this call is not heard. ConnectKV clears it,
    // and the same call after it is.
    manager->ConnectionBroken("AA:BB");
    EXPECT_EQ(breaks, 1);
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    manager->ConnectionBroken("AA:BB");
    EXPECT_EQ(breaks, 2);
}

TEST_F(HBX_ManagerTest, ALossRemovesTheBandByItsAddressPartAndHasItsOwnGuard) {
    // The last column is what a listener reads inside the event. Only the part before the
    // underscore is compared, without blanks, so AA:BB_timeout matches AA:BB_TALVIK and that band
    // is gone before the event. For another band the connected one still shows during the event,
    // except in the row with Bluetooth off.
    static const struct {
        const char* name;
        bool broken;
        bool bluetoothOn;
        const char* reported;
        const char* connectedDuringEvent;
    } cases[] = {
        {"break reported with the bare address", true, true, " AA:BB ", ""},
        {"failure reported with an error text after the address", false, true, "AA:BB_timeout", ""},
        {"break of another band", true, true, "CC:DD", "AA:BB_TALVIK"},
        {"failure of another band with Bluetooth off", false, false, "CC:DD", ""},
    };
    StartConnected();
    Listen();
    std::string connectedDuringEvent{"unset"};
    const auto read = [this, &connectedDuringEvent] { connectedDuringEvent = manager->GetConnectedKVAddress(); };
    manager->connectionBrokenCallback += read;
    manager->connectionFailedCallback += read;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bluetoothOn) {
            manager->GetBTStatus(false);
        }
        const int breaksBefore{breaks};
        const int failuresBefore{failures};
        // A new attempt clears the guards set by the row before. Without it the second break in
        // the table would be swallowed.
        ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
        // The manager's handlers are called directly in this loop, so a row is settled when the
        // call returns and needs no frame.
        manager->ConnectionSucceed("AA:BB_TALVIK");
        ASSERT_EQ(manager->GetConnectedKVAddress(), "AA:BB_TALVIK");
        if (c.broken) {
            manager->ConnectionBroken(c.reported);
        } else {
            manager->ConnectionFailed(c.reported);
        }
        EXPECT_EQ(connectedDuringEvent, c.connectedDuringEvent);
        EXPECT_TRUE(
            log().Has(std::string{c.broken ? "HBX connection broken : " : "HBX connection failed : "} + c.reported));
        EXPECT_EQ(breaks - breaksBefore, c.broken ? 1 : 0);
        EXPECT_EQ(failures - failuresBefore, c.broken ? 0 : 1);
        // Empty in each row, also where the listener still saw the band: what is left is cleared
        // once the event has been raised.
        EXPECT_EQ(manager->GetConnectedKVAddress(), "");
        EXPECT_EQ(manager->GetConnectionStatusText(), "");
    }

    // A failure silences further failures, not a break.
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    manager->ConnectionFailed("AA:BB");
    manager->ConnectionFailed("AA:BB");
    manager->ConnectionBroken("AA:BB");
    // The table raised two failures and two breaks. Of the three calls above, the first failure
    // and the break get through, which makes 3 and 3.
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(breaks, 3);
}

TEST_F(HBX_ManagerTest, DisconnectDuringAnAttemptReportsAFailure) {
    StartConnected();
    Listen();
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    RunFrame();
    // No band is connected yet that could break, so the manager raises the failure within this
    // call. The plugin is still asked to drop the address.
    manager->DisconnectKV();
    EXPECT_TRUE(log().Has("HBX DisconnectKV"));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(plugin->CountOf("disconnectBT(AA:BB)"), 1);
    EXPECT_EQ(manager->GetConnectionState(), 0);
}

TEST_F(HBX_ManagerTest, DisconnectOfAConnectedBandAsksThePluginAndWaitsForTheBreak) {
    StartConnected();
    Listen();
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    PollStates(2);
    PluginConnects("AA:BB");
    PollStates(2);
    // For a connected band the state drops to 0 at once, but no event is raised until the plugin
    // reports the break.
    manager->DisconnectKV();
    EXPECT_EQ(plugin->CountOf("disconnectBT(AA:BB)"), 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(manager->GetConnectionState(), 0);
    OnPluginThread([this] { plugin->connection->connectionBroken(std::string{"AA:BB"}, 0); });
    RunFrame();
    EXPECT_EQ(breaks, 1);
}

TEST_F(HBX_ManagerTest, ARefusedConnectIsLoggedAndReportedFalse) {
    StartConnected();
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    RunFrame();
    // The frame has handed the first attempt to the plugin. A second one is refused, and its
    // address must not replace the pending one.
    EXPECT_FALSE(manager->ConnectKV("CC:DD_TALVIK"));
    EXPECT_TRUE(log().Has("HBX Can't start connect"));
    EXPECT_EQ(manager->GetConnectingKVAddress(), "AA:BB_TALVIK");
}

TEST_F(HBX_ManagerTest, BluetoothSwitchedOffEndsScanningAndTheConnection) {
    StartConnected();
    Listen();
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    PollStates(2);
    PluginConnects("AA:BB");
    PollStates(2);
    // The plugin reports both in one go. Screens have to hear one switch-off and one break, and
    // scanning has to be stopped once.
    OnPluginThread([this] {
        plugin->functions->bluetoothStatusCallBack(false);
        plugin->connection->connectionBroken(std::string{"AA:BB"}, 0);
    });
    const auto states = PollStates(2);
    EXPECT_EQ(states.back(), 0);
    EXPECT_EQ(bluetoothOff, 1);
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(manager->IsScanning());
    EXPECT_FALSE(manager->IsBluetoothEnabled());
    EXPECT_TRUE(log().Has("HBX BT setting changed: False"));
    EXPECT_EQ(plugin->CountOf("startStopScanning(False)"), 1);
}

TEST_F(HBX_ManagerTest, BluetoothSwitchedOffEmptiesTheScannedListEvenDuringAnAttempt) {
    StartConnected();
    Found("AA:BB_TALVIK", "Kelvara");
    Found("CC:DD_TALVIK", "Kelvara");
    RunFrame();
    ASSERT_TRUE(manager->ConnectKV("CC:DD_TALVIK"));
    // The attempt emptied the list of two bands, so this report makes the single entry expected
    // below.
    Found("AA:BB_TALVIK", "Kelvara");
    ASSERT_EQ(PollStates(2).back(), 1);
    ASSERT_EQ(manager->GetScannedKelvaraList().size(), 1U);
    // Cleared so that a clearBLEDeviceList call counted below belongs to the switch-off.
    plugin->ClearCalls();

    // A ClearList during an attempt leaves the entries alone, but Bluetooth going off empties the
    // list all the same and has the plugin clear its own.
    OnPluginThread([this] { plugin->functions->bluetoothStatusCallBack(false); });
    RunFrame();
    EXPECT_TRUE(manager->GetScannedKelvaraList().empty());
    EXPECT_FALSE(manager->IsAddressDetected("AA:BB"));
    EXPECT_GE(plugin->CountOf("clearBLEDeviceList"), 1);
    EXPECT_FALSE(manager->IsScanning());
}

TEST_F(HBX_ManagerTest, AfterADisconnectEveryChannelReadsNoContact) {
    enum class End { Disconnect, Broken, Failed };
    static const struct {
        const char* name;
        End end;
    } cases[] = {
        {"disconnect asked for", End::Disconnect},
        {"connection broken", End::Broken},
        {"connection failed", End::Failed},
    };
    // One manager goes through the three endings in turn, each time with a new connection, so
    // contacts left over from one row would show in the next.
    StartConnected();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
        PollStates(2);
        PluginConnects("AA:BB");
        // Contact, ready signal, good connection and an acceleration of 1 at index 1 are what
        // IsChannelValid(false) needs. It has to be true first, or the false after the ending
        // would show nothing.
        OnPluginThread([this] {
            plugin->eeg->EEG_ChannelStatus(managertest::Bools({true, true, true, true}));
            plugin->eeg->EEG_GetSignalReadyStatus(true);
            plugin->eeg->EEG_GetConnectionStatus(true);
            plugin->eeg->EEG_GetAccXYZ(managertest::Floats({0, 1, 0, 0, 0, 0, 0, 0, 0}));
        });
        PollStates(2);
        ASSERT_TRUE(manager->GetAllChannelStatus());
        ASSERT_TRUE(manager->IsChannelValid(false));

        switch (c.end) {
            case End::Disconnect:
                // DisconnectKV clears the contacts within the call, so this branch runs no frame.
                // The other two endings are plugin reports and need one.
                manager->DisconnectKV();
                break;
            case End::Broken:
                OnPluginThread([this] { plugin->connection->connectionBroken(std::string{"AA:BB"}, 0); });
                RunFrame();
                break;
            case End::Failed:
                OnPluginThread(
                    [this] { plugin->connection->connectionFail(std::string{"AA:BB"}, std::string{"lost"}); });
                RunFrame();
                break;
        }
        for (int channel = 0; channel < HBX_Manager::kChannels; ++channel) {
            EXPECT_FALSE(manager->GetChannelStatus(channel)) << "channel " << channel;
        }
        EXPECT_FALSE(manager->IsChannelValid(false));
        // The other values stay until new ones arrive.
        EXPECT_EQ(manager->GetAccel(1), 1.0F);
        // Gives anything still queued two frames to run before the next row connects again.
        PollStates(2);
    }
}

TEST_F(HBX_ManagerTest, InitFinishedResetsTheConnectionAndTheData) {
    // StartConnected would already have finished the initialisation, so the systems are brought up
    // step by step and that report is held back.
    CreateSystems();
    RunFrame();
    OnPluginThread([this] { plugin->functions->bluetoothStatusCallBack(true); });
    RunFrame();
    ASSERT_TRUE(manager->ConnectKV("AA:BB_TALVIK"));
    // The values come ahead of the initialisation report and fall into the same frame. The zeros
    // below show that the reset ran after them, and the empty address that it also drops an
    // attempt already accepted.
    OnPluginThread([this] {
        plugin->eeg->EEG_GetAttention(0.7F);
        plugin->eeg->EEG_GetImpedance(managertest::Floats({1, 2, 3, 4}));
        plugin->eeg->EEG_GetABDT(managertest::Floats(std::vector<float>(20, 2.0F)));
        plugin->functions->initializedFinished();
    });
    RunFrame();
    EXPECT_EQ(manager->GetConnectingKVAddress(), "");
    EXPECT_EQ(manager->GetAttention(), 0.0F);
    EXPECT_EQ(manager->GetEEGImpedance(), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(manager->GetFrequencyBand(1, 1), 0.0F);
    // The test sets no version of its own, so it looks for the start of the line alone.
    EXPECT_TRUE(log().HasFragment("getBluetoothVersion="));
}

TEST_F(HBX_ManagerTest, PluginLogTextsAndCommandsPassThrough) {
    StartConnected();
    // No frame runs before the check, as plugin texts go to the log at once.
    OnPluginThread([this] { plugin->functions->errorLog(std::string{"radio hiccup"}); });
    EXPECT_TRUE(log().Has("HBX SDK LOG: HBX Error radio hiccup"));
    manager->sendCommand("COMMAND_AC_LEADOFF");
    manager->OTAUpload("https://example.org/fw.bin");
    manager->OTACheckCRC();
    EXPECT_EQ(plugin->CountOf("grabInputCommand(COMMAND_AC_LEADOFF)"), 1);
    EXPECT_EQ(plugin->CountOf("OTAUpload(https://example.org/fw.bin,0)"), 1);
    EXPECT_EQ(plugin->CountOf("OTACheckCRC(0)"), 1);
}

TEST_F(HBX_ManagerTest, ReloadingTheFirstSceneNeverDoublesTheManager) {
    StartConnected();
    auto* again = engine::GameObject::Create("HBX_Manager");
    engine::WeakRef<engine::GameObject> ref{again};
    // The second manager destroys its object during AddComponent, so the raw pointer must not be
    // used after this line. The weak reference shows that the object is gone.
    again->AddComponent<HBX_Manager>();
    EXPECT_FALSE(ref);
    EXPECT_EQ(HBX_Manager::instance(), manager);
    // A second start of the link would show in this frame, so the count is taken after it.
    RunFrame();
    EXPECT_EQ(plugin->CountOf("bluetoothInitialization"), 1);
}

}  // namespace

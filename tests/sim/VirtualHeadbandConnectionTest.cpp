/*
 * Drives a virtual headband through scanning, connecting, failing and losing its link, and checks
 * the callbacks that come back. Tests call the plugin or the headband, move the clock by pumping,
 * then read what the shared recorder has collected, so a request shows no result until time has
 * been pumped past it. Most go through the fixture's Start, Advance and Connect; two build the
 * headband by hand because they look at the start-up itself. The last test leaves the clock alone
 * and checks how the Java bridge finds the plugin and what remains once the headband is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/android/DesktopJavaBridge.h"
#include "platform/android/VessaPluginClass.h"
#include "sim/RegisterVirtualHeadband.h"
#include "tests/sim/VirtualHeadbandFixture.h"

namespace sim {
namespace {

using test::kFirstGeneration;
using test::kMagene;
using test::kSecondGeneration;

class VirtualHeadbandConnectionTest : public test::VirtualHeadbandFixture {};

// Start is not used here because it pumps 0.5 s at once and would hide the gap between the request
// and its answer.
TEST_F(VirtualHeadbandConnectionTest, InitialisationFinishesAMomentLaterWithTheAdapterState) {
    VirtualHeadband::Options options;
    options.adapter = adapter;
    options.assetsFolder = test::AssetsFolder();
    // Switched off before the headband exists, so the first status it reports is already 0.
    adapter->SetEnabled(false);
    headband = VirtualHeadband::Create(options);
    headband->plugin()->bluetoothInitialization(recorder, recorder, recorder, recorder, recorder);
    headband->Pump(0.1);
    EXPECT_EQ(recorder->Count("initializedFinished"), 0U);
    // Pump takes the absolute time, not a step: this moves the clock from 0.1 s to 0.4 s.
    headband->Pump(0.4);
    const std::vector<test::Call> calls{recorder->Calls()};
    // Exactly two calls are allowed, and the status must come before the finish, so a listener
    // already knows the adapter state when it hears that initialisation is done.
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].name, "bluetoothStatusCallBack");
    EXPECT_EQ(calls[0].number, 0.0) << "the adapter stand-in is off";
    EXPECT_EQ(calls[1].name, "initializedFinished");
}

TEST_F(VirtualHeadbandConnectionTest, AdvertisesEveryDeviceInRangeRepeatedlyWhileScanning) {
    Start();
    plugin->startStopScanning(true);
    Advance(3.0);
    const std::vector<test::Call> found{recorder->Named("deviceFoundCB")};
    // mustHold and mustLack are pieces of the advertised name. The first-generation name must hold
    // "1" and lack "2", so the two generations can be told apart by name alone.
    static const struct {
        const char* identifier;
        const char* mustHold;
        const char* mustLack;
    } cases[]{{kSecondGeneration, "2", nullptr}, {kFirstGeneration, "1", "2"}, {kMagene, "MAGENE", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto count{std::count_if(found.begin(), found.end(),
                                       [&](const test::Call& call) { return call.text == c.identifier; })};
        EXPECT_GE(count, 3);
        const auto hit{std::find_if(found.begin(), found.end(),
                                    [&](const test::Call& call) { return call.text == c.identifier; })};
        // An assertion rather than an expectation, because hit is dereferenced below and end()
        // must not be.
        ASSERT_NE(hit, found.end());
        EXPECT_NE(hit->text2.find(c.mustHold), std::string::npos) << hit->text2;
        if (c.mustLack != nullptr) {
            EXPECT_EQ(hit->text2.find(c.mustLack), std::string::npos) << hit->text2;
        }
    }
    plugin->startStopScanning(false);
    // One pump lets the stop take effect before the recorder is cleared; otherwise an
    // advertisement from before the stop could be counted in the silent three seconds.
    Advance(0.1);
    recorder->Clear();
    Advance(3.0);
    EXPECT_EQ(recorder->Count("deviceFoundCB"), 0U);

    // A device out of range stops advertising.
    ASSERT_TRUE(headband->SetInRange("C4:64:E3:4B:01:01", false));
    plugin->startStopScanning(true);
    Advance(2.0);
    // The recorder was cleared after the first scan, so this sees only advertisements made since
    // the band went out of range.
    for (const test::Call& call : recorder->Named("deviceFoundCB")) {
        EXPECT_NE(call.text, kFirstGeneration);
    }
    // An address that the scenario does not hold is answered with false instead of being added.
    EXPECT_FALSE(headband->SetInRange("00:00:00:00:00:00", false));
}

TEST_F(VirtualHeadbandConnectionTest, ConnectsAfterItsLatencyAndGreets) {
    Start();
    plugin->connectBT(kSecondGeneration, 0);
    // Checks both sides of the 1.5 s latency: nothing at 1.4 s after the request, and exactly one
    // success by 2.0 s.
    Advance(1.4);
    EXPECT_EQ(recorder->Count("connectionSucceed"), 0U) << "the default band takes 1.5 s";
    Advance(0.6);
    const std::vector<test::Call> succeeded{recorder->Named("connectionSucceed")};
    ASSERT_EQ(succeeded.size(), 1U);
    EXPECT_EQ(succeeded[0].text, kSecondGeneration);
    const std::vector<test::Call> versions{recorder->Named("GetKelvaraVersion")};
    ASSERT_EQ(versions.size(), 1U);
    EXPECT_NE(versions[0].text.find('2'), std::string::npos);
    EXPECT_EQ(versions[0].text.find('1'), std::string::npos);
    // The test has sent no command, so this single acknowledgement belongs to the greeting that
    // follows a connection.
    const std::vector<test::Call> acks{recorder->Named("commandACK")};
    ASSERT_EQ(acks.size(), 1U);
    EXPECT_NE(acks[0].text.find("START"), std::string::npos);
    EXPECT_EQ(recorder->Count("EEG_GetFirmWareVersion"), 1U);
    EXPECT_EQ(recorder->Count("EEG_GetBattery"), 1U);

    // The second generation's device ID is its identifier.
    EXPECT_EQ(plugin->grabMCUID(kSecondGeneration), std::optional<std::string>{kSecondGeneration});
    EXPECT_EQ(plugin->grabMCUID(kFirstGeneration), std::nullopt) << "not connected";
    EXPECT_EQ(plugin->getBluetoothVersion(), std::optional<std::string>{"5.0"});
    EXPECT_TRUE(plugin->isBluetoothPermissionGranted());
}

TEST_F(VirtualHeadbandConnectionTest, FirstGenerationDeviceIdComesFromGrabMcuid) {
    Start();
    // Connect adds 0.5 s to the given latency, so 2.5 s pass here and the greeting is in before
    // the version is read.
    Connect(kFirstGeneration, 2.0);
    const std::vector<test::Call> versions{recorder->Named("GetKelvaraVersion")};
    ASSERT_EQ(versions.size(), 1U);
    EXPECT_NE(versions[0].text.find('1'), std::string::npos);
    EXPECT_EQ(versions[0].text.find('2'), std::string::npos);
    const std::optional<std::string> mcuid{plugin->grabMCUID(kFirstGeneration)};
    // Must hold before the dereferences below; an ID of the wrong kind would then fail the length
    // or the hex-digit check.
    ASSERT_TRUE(mcuid);
    EXPECT_GE(mcuid->size(), 8U);
    EXPECT_TRUE(std::all_of(mcuid->begin(), mcuid->end(), [](char ch) { return std::isxdigit(ch) != 0; }));
    EXPECT_EQ(plugin->grabMCUID("C4:64:E3:4B:01:01"), mcuid) << "the bare address works too";
}

// Each row names a scenario, a device and the callback it must end in. The callback must be absent
// one second before the row's time and present exactly once at that time: for the loss after a
// minute, none 60.5 s after the request and one by 61.5 s.
TEST_F(VirtualHeadbandConnectionTest, ScenarioFailuresAndLosses) {
    static const struct {
        const char* name;
        const char* file;
        const char* identifier;
        double seconds;
        const char* expected;
        const char* detail;
    } cases[]{
        {"connection failure", "connection-failure.json", "C4:64:E3:5A:30:04_TALVIK", 3.0, "connectionFail",
         "GATT error 133"},
        {"loss after a minute", "loss-after-a-minute.json", "C4:64:E3:4B:40:05_TALVIK", 61.5, "connectionBroken", ""},
        {"unknown address", "default.json", "C4:64:E3:00:00:00_TALVIK", 2.5, "connectionFail", "Device not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives the rows while Start builds a new headband for each, so old calls
        // are dropped and the clock goes back to 0 to match the new headband.
        recorder->Clear();
        now = 0.0;
        Start(c.file);
        plugin->connectBT(c.identifier, 0);
        // Time is counted from connectBT, not from Start, which has already used 0.5 s of the
        // clock.
        Advance(c.seconds - 1.0);
        EXPECT_EQ(recorder->Count(c.expected), 0U) << "not before its time";
        Advance(1.0);
        const std::vector<test::Call> calls{recorder->Named(c.expected)};
        ASSERT_EQ(calls.size(), 1U);
        EXPECT_EQ(calls[0].text, c.identifier);
        if (*c.detail != '\0') {
            EXPECT_EQ(calls[0].text2, c.detail);
        }
    }
}

TEST_F(VirtualHeadbandConnectionTest, DisconnectAndDropBreakTheConnection) {
    Start();
    Connect(kSecondGeneration, 1.5);
    plugin->disconnectBT(kSecondGeneration);
    Advance(0.2);
    ASSERT_EQ(recorder->Count("connectionBroken"), 1U);
    // The device ID is available only during a connection, so it disappears together with the
    // link.
    EXPECT_EQ(plugin->grabMCUID(kSecondGeneration), std::nullopt);

    Connect(kSecondGeneration, 1.5);
    ASSERT_TRUE(headband->DropConnection("C4:64:E3:5A:10:02"));
    Advance(0.1);
    // The recorder is not cleared in between, so the count is cumulative: one for the disconnect
    // and one for the drop.
    EXPECT_EQ(recorder->Count("connectionBroken"), 2U);

    // A connected band does not advertise, an idle one does again.
    plugin->startStopScanning(true);
    Advance(1.5);
    EXPECT_GE(recorder->Count("deviceFoundCB"), 3U);
}

TEST_F(VirtualHeadbandConnectionTest, BluetoothOffBreaksConnectionsAndRefusesNewOnes) {
    Start();
    plugin->startStopScanning(true);
    Connect(kSecondGeneration, 1.5);
    ASSERT_TRUE(headband->SetBluetoothEnabled(false));
    Advance(0.2);
    const std::vector<test::Call> status{recorder->Named("bluetoothStatusCallBack")};
    // The first status comes from the initialisation in Start, the second from switching the
    // adapter off, hence index 1 below.
    ASSERT_EQ(status.size(), 2U);
    EXPECT_EQ(status[1].number, 0.0);
    EXPECT_EQ(recorder->Count("connectionBroken"), 1U);

    // Only the recorder is cleared. Scanning was never stopped, so the missing advertisements
    // below come from the radio being off.
    recorder->Clear();
    plugin->connectBT(kFirstGeneration, 0);
    // Longer than the 2 s this band takes to connect, so a connection that wrongly went ahead
    // would show up as a missing failure.
    Advance(3.0);
    EXPECT_EQ(recorder->Count("deviceFoundCB"), 0U) << "no radio, no advertisements";
    const std::vector<test::Call> failed{recorder->Named("connectionFail")};
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_EQ(failed[0].text2, "Bluetooth is off");

    headband->SetBluetoothEnabled(true);
    Advance(0.2);
    EXPECT_EQ(recorder->Named("bluetoothStatusCallBack").back().number, 1.0);
}

TEST_F(VirtualHeadbandConnectionTest, WithoutThePermissionNothingScansOrConnects) {
    Start();
    // Start has run with the permission in place. Swapping in a copy of the built-in scenario that
    // differs only in this flag takes it away from a running headband.
    Scenario scenario{Scenario::BuiltInDefault()};
    scenario.bluetoothPermission = false;
    headband->SetScenario(scenario);
    Advance(0.1);
    EXPECT_FALSE(plugin->isBluetoothPermissionGranted());
    plugin->startStopScanning(true);
    plugin->connectBT(kSecondGeneration, 0);
    Advance(2.0);
    EXPECT_EQ(recorder->Count("deviceFoundCB"), 0U);
    // at(0) throws when no such call was recorded, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(recorder->Named("errorLog").at(0).text, "cannot scan: the Bluetooth permission is not granted");
    EXPECT_EQ(recorder->Named("connectionFail").at(0).text2, "Bluetooth permission not granted");
}

TEST_F(VirtualHeadbandConnectionTest, MageneSensorSendsItsData) {
    Start();
    // The last argument is the type passed to connectBT; the success callback must hand the same
    // number back.
    Connect(kMagene, 1.0, 1);
    ASSERT_EQ(recorder->Named("connectionSucceed").at(0).number, 1.0) << "the type comes back";
    Advance(3.0);
    const std::vector<test::Call> data{recorder->Named("MAG_Data")};
    ASSERT_GE(data.size(), 3U);
    const std::string& text{data.back().text};
    EXPECT_EQ(std::count(text.begin(), text.end(), '>'), 3) << text;
    EXPECT_EQ(recorder->Count("EEG_GetRawDataFloat"), 0U);
}

// Like the link, starts scanning from inside the initialisation callback, on the
// plugin thread, and asks for the Bluetooth version from the scan callback.
class StartsScanningWhenReady final : public test::CallbackRecorder {
public:
    // The base class records the call first; without that, Count would miss it.
    void initializedFinished() override {
        CallbackRecorder::initializedFinished();
        plugin->startStopScanning(true);
    }
    void deviceFoundCB(const platform::JavaString& address, const platform::JavaString& name) override {
        CallbackRecorder::deviceFoundCB(address, name);
        version = plugin->getBluetoothVersion().value_or("");
    }
    // The plugin is handed this listener and the listener owns the plugin, so the test resets the
    // pointer at its end to keep the two from holding each other alive.
    std::shared_ptr<platform::VessaPlugin> plugin;
    // Written inside the callback and read by the test after its last pump.
    std::string version;
};

TEST_F(VirtualHeadbandConnectionTest, PluginCallsFromInsideCallbacksWork) {
    VirtualHeadband::Options options;
    options.adapter = adapter;
    options.assetsFolder = test::AssetsFolder();
    headband = VirtualHeadband::Create(options);
    auto link{std::make_shared<StartsScanningWhenReady>()};
    link->plugin = headband->plugin();
    link->plugin->bluetoothInitialization(link, link, link, link, link);
    // Twenty frames at absolute times 0.1 s to 2.0 s, enough for the initialisation, the scan it
    // starts and several advertisements.
    for (int frame{1}; frame <= 20; ++frame) {
        headband->Pump(0.1 * frame);
    }
    EXPECT_GE(link->Count("deviceFoundCB"), 3U);
    EXPECT_EQ(link->version, "5.0");
    link->plugin.reset();
}

TEST(VirtualHeadbandRegistrationTest, BridgeFindsThePluginClassAndItsInstance) {
    platform::DesktopJavaBridge bridge{platform::DesktopJavaBridge::UiThreadMode::Immediate};
    VirtualHeadband::Options options;
    options.adapter = std::make_shared<platform::BluetoothAdapterStandIn>(true);
    options.assetsFolder = test::AssetsFolder();
    auto headband{VirtualHeadband::Create(options)};
    RegisterVirtualHeadband(bridge, headband);

    auto found{bridge.FindClass(platform::VessaPluginClass::kClassName)};
    ASSERT_TRUE(found) << found.error();
    auto pluginClass{std::dynamic_pointer_cast<platform::VessaPluginClass>(*found)};
    ASSERT_NE(pluginClass, nullptr);
    auto instance{pluginClass->instance()};
    // Two levels: the outer value says that the lookup itself worked, and the inner pointer is the
    // plugin, which may be null.
    ASSERT_TRUE(instance);
    EXPECT_EQ(*instance, headband->plugin());
    EXPECT_EQ(pluginClass->getPluginVersion(),
              std::optional<std::string>{std::string{VirtualHeadband::kPluginVersion}});

    // Once the headband is gone the class answers null and the plugin does nothing.
    auto plugin{headband->plugin()};
    // The test's pointer was the one keeping the headband alive: the registration must not own it,
    // or the class would still find an instance below. The plugin object itself lives on through
    // the local pointer.
    headband.reset();
    auto after{pluginClass->instance()};
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, nullptr);
    // The check is that this returns at all with the headband gone; grabMCUID then answers as it
    // does for a band that is not connected.
    plugin->connectBT(std::string{"C4:64:E3:5A:10:02_TALVIK"}, 0);
    EXPECT_EQ(plugin->grabMCUID(std::string{"C4:64:E3:5A:10:02_TALVIK"}), std::nullopt);
}

}  // namespace
}  // namespace sim

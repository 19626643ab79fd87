// Start-up of the plugin: the steps that find the activity and the plugin class,
// their failure paths, and what the link does without a plugin.

#include <functional>

#include "tests/link/LinkFixture.h"

namespace linktest {
namespace {

using HBX_SDK_ANDROID::Android_BLE;
using platform::DesktopJavaBridge;
using platform::JavaBridge;

class Android_BLETest : public LinkFixture {};

TEST_F(Android_BLETest, StartsThePluginAndHandsOverTheProxiesOnTheUiThread) {
    BLEController::getInstance()->initializeBT("HBX_BLE");

    // The plugin is created and told its context at once; the proxies wait for the UI thread.
    EXPECT_EQ(plugin->Calls(),
              (std::vector<std::string>{"setContext(" + std::string{JavaBridge::kEngineActivityClassName} + ")",
                                        "setGameObject(HBX_BLE)"}));
    EXPECT_EQ(plugin->initializations, 0);
    EXPECT_EQ(bridge->PendingUiTasks(), 1u);

    // The bridge holds queued tasks until this call, so the checks before and after it show which
    // part of the start was deferred.
    bridge->PumpUiThread();
    EXPECT_EQ(plugin->initializations, 1);
    EXPECT_TRUE(plugin->initializedOnUiThread);
    EXPECT_TRUE(plugin->functions && plugin->scan && plugin->connection && plugin->eeg && plugin->magene);
    EXPECT_EQ(plugin->context, bridge->standInActivity());
    EXPECT_EQ(Android_BLE::blePlugin(), plugin);
    EXPECT_EQ(Android_BLE::vessaActivityClass(), bridge->enginePlayerClass());
    EXPECT_TRUE(log.Has("Getting application context currentActivity"));
    EXPECT_TRUE(log.Has("Getting plugin class com.talvik.HBXVessaAndroidPlugin.MainActivity"));
    // A start that works leaves no entry at error level. The line is printed on failure to show
    // which step complained.
    for (const auto& entry : log.sink().Entries()) {
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.line;
    }
}

TEST_F(Android_BLETest, InitialisesOncePerControllerAndCreatesThePluginOncePerProcess) {
    StartLink();
    // The second call on the same controller stops before it looks at the plugin, which is why the
    // "already exists" line is still missing below.
    BLEController::getInstance()->initializeBT("HBX_BLE");
    bridge->PumpUiThread();
    EXPECT_EQ(pluginClass->instanceCalls, 1);
    EXPECT_FALSE(log.Has("Android initializeBT() blePlugin already exists"));

    // A new controller initialises, finds the plugin already made, and stops there.
    BLEController::resetInstance();
    // Drops the calls of the first start, so the empty list at the end speaks for the second
    // controller alone.
    plugin->ClearCalls();
    BLEController::getInstance()->initializeBT("HBX_BLE");
    bridge->PumpUiThread();
    EXPECT_TRUE(BLEController::getInstance()->isAlreadyInitialized());
    EXPECT_TRUE(log.Has("Android initializeBT() blePlugin already exists"));
    EXPECT_EQ(pluginClass->instanceCalls, 1);
    EXPECT_EQ(plugin->initializations, 1);
    EXPECT_TRUE(plugin->Calls().empty());
}

// How the proxies reach the plugin when a step fails.
enum class HandOver { OnUiThread, AtOnce, Never };

// Each case breaks one part of the start and then compares the error lines, the number of
// instance() calls and the way the proxies arrived. The order under test is: engine player class,
// engine activity class in its place, the activity field, the plugin class, instance(), and the
// hand-over on the UI thread. If that hand-over cannot be queued, a second try calls instance()
// again and hands over on the calling thread.
TEST_F(Android_BLETest, EachFailingStepIsLoggedAndTheNextStepRuns) {
    // Expected in both cases that end up without an activity. The failed runOnUiThread leads to
    // the second try, hence two instance() calls there.
    const std::string nullActivity{"java.lang.NullPointerException: runOnUiThread called on a null activity"};
    const struct {
        const char* name;
        std::function<void(Android_BLETest&)> arrange;
        // Compared whole and in order: an additional, missing or swapped line fails the case.
        std::vector<std::string> errors;
        HandOver handOver;
        // Counts failed calls too: one for a start that goes through, two when the second try
        // runs, none when no usable plugin class was found.
        int instanceCalls;
    } cases[] = {
        {"no activity anywhere: the proxies are handed over on the calling thread",
         [](Android_BLETest& t) {
             // Both fields are cleared on both classes, so no fallback can find an activity. A
             // field that reads null logs nothing by itself; just the search as a whole is
             // reported as failed.
             for (const auto& c : {t.bridge->enginePlayerClass(), t.bridge->engineActivityClass()}) {
                 c->SetStaticObjectField(std::string{JavaBridge::kCurrentActivityField}, nullptr);
                 c->SetStaticObjectField(std::string{JavaBridge::kPlayerActivityField}, nullptr);
             }
         },
         {"Android initializeBT() failed to get blePluginContext", nullActivity},
         HandOver::AtOnce,
         2},
        {"no player class: the activity class stands in",
         [](Android_BLETest& t) { t.bridge->UnregisterClass(JavaBridge::kEnginePlayerClassName); },
         {"java.lang.ClassNotFoundException: com.kelvara.engine.EnginePlayer"},
         HandOver::OnUiThread,
         1},
        {"no engine class at all",
         [](Android_BLETest& t) {
             // Both classes have to go. With the player class alone missing, the activity class
             // would still give the activity, as in the case before.
             t.bridge->UnregisterClass(JavaBridge::kEnginePlayerClassName);
             t.bridge->UnregisterClass(JavaBridge::kEngineActivityClassName);
         },
         {"java.lang.ClassNotFoundException: com.kelvara.engine.EnginePlayer",
          "java.lang.ClassNotFoundException: com.kelvara.engine.EngineActivity",
          "no engine class to read currentActivity from", "Android initializeBT() failed to get blePluginContext",
          nullActivity},
         HandOver::AtOnce,
         2},
        {"currentActivity not readable: the player field stands in",
         [](Android_BLETest& t) {
             // Removing the field makes reading it an error, unlike the null value in the first
             // case. The search still goes on to the player field, so the start ends normally.
             t.bridge->enginePlayerClass()->RemoveStaticObjectField(JavaBridge::kCurrentActivityField);
         },
         {"java.lang.NoSuchFieldError: currentActivity"},
         HandOver::OnUiThread,
         1},
        {"no plugin class: nothing is started",
         [](Android_BLETest& t) { t.bridge->UnregisterClass(platform::VessaPluginClass::kClassName); },
         {"java.lang.ClassNotFoundException: com.talvik.HBXVessaAndroidPlugin.MainActivity",
          "Android initializeBT() failed to get plugin class"},
         HandOver::Never,
         0},
        {"a class of that name without the plugin's operations",
         [](Android_BLETest& t) {
             // The lookup by name succeeds here, so the start gets as far as checking what kind of
             // class it found. The case before stops at the lookup.
             t.bridge->RegisterClass(std::make_shared<DesktopJavaBridge::StaticFieldClass>(
                 std::string{platform::VessaPluginClass::kClassName}));
         },
         {"com.talvik.HBXVessaAndroidPlugin.MainActivity does not have the plugin's operations",
          "Android initializeBT() failed to get plugin class"},
         HandOver::Never,
         0},
        {"instance() fails once: the second try hands over at once",
         [](Android_BLETest& t) { t.pluginClass->instanceFailures = {"java.lang.IllegalStateException: busy"}; },
         {"java.lang.IllegalStateException: busy"},
         HandOver::AtOnce,
         2},
        {"instance() fails twice: the initialisation ends",
         [](Android_BLETest& t) {
             // Of the two failures just the second is expected in the log. The first message shows
             // up in the case above, where the second try works.
             t.pluginClass->instanceFailures = {"java.lang.IllegalStateException: busy",
                                                "java.lang.IllegalStateException: still busy"};
         },
         {"java.lang.IllegalStateException: still busy"},
         HandOver::Never,
         2},
        {"no Java bridge",
         [](Android_BLETest&) { JavaBridge::SetCurrent(nullptr); },
         {"no Java bridge to find com.kelvara.engine.EnginePlayer",
          "no Java bridge to find com.kelvara.engine.EngineActivity", "no engine class to read currentActivity from",
          "Android initializeBT() failed to get blePluginContext",
          "no Java bridge to find com.talvik.HBXVessaAndroidPlugin.MainActivity",
          "Android initializeBT() failed to get plugin class"},
         HandOver::Never,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Removes what was logged during set-up, so the errors collected below belong to this
        // case's start.
        log.sink().Clear();
        c.arrange(*this);

        BLEController::getInstance()->initializeBT("HBX_BLE");
        // Must be read before the pump. A 1 means the proxies came on the calling thread; a 0
        // means they are waiting or will not come.
        const int handedOverAtOnce = plugin->initializations;
        bridge->PumpUiThread();

        std::vector<std::string> errors;
        for (const auto& entry : log.sink().Entries()) {
            if (entry.level == engine::LogLevel::Error) {
                errors.push_back(entry.line);
            }
        }
        // Checked after the pump, so errors from the queued task would count as well.
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(pluginClass->instanceCalls, c.instanceCalls);
        switch (c.handOver) {
            case HandOver::OnUiThread:
                EXPECT_EQ(handedOverAtOnce, 0);
                EXPECT_EQ(plugin->initializations, 1);
                EXPECT_TRUE(plugin->initializedOnUiThread);
                break;
            case HandOver::AtOnce:
                EXPECT_EQ(handedOverAtOnce, 1);
                EXPECT_EQ(plugin->initializations, 1);
                EXPECT_FALSE(plugin->initializedOnUiThread);
                // Not being on the UI thread does not yet say which thread it was; the id shows it
                // was the caller's.
                EXPECT_EQ(plugin->initializationThread, std::this_thread::get_id());
                break;
            case HandOver::Never:
                EXPECT_EQ(plugin->initializations, 0);
                EXPECT_EQ(Android_BLE::blePlugin(), nullptr);
                break;
        }
    }
}

TEST_F(Android_BLETest, ThePlayerFieldGivesTheActivityWhenCurrentActivityIsStillNull) {
    auto early = std::make_shared<platform::JavaObject>("com.kelvara.engine.EarlyActivity");
    // The field stays readable but holds null, so no error is logged and the search moves on to
    // the second field of the same class.
    bridge->enginePlayerClass()->SetStaticObjectField(std::string{JavaBridge::kCurrentActivityField}, nullptr);
    bridge->enginePlayerClass()->SetStaticObjectField(std::string{JavaBridge::kPlayerActivityField}, early);

    // The fields must be set before this call, since the activity is looked up during the start.
    StartLink();

    EXPECT_EQ(Android_BLE::blePluginContext(), early);
    EXPECT_EQ(plugin->context, early);
    EXPECT_TRUE(log.Has("Getting application context playerActivity"));
    EXPECT_FALSE(log.Has("Android initializeBT() failed to get blePluginContext"));
}

TEST_F(Android_BLETest, APluginThatAnswersNullLeavesEveryCallANoOp) {
    // instance() returns null here instead of throwing, so there is no failure to catch and the
    // link is left without a plugin.
    pluginClass->answersNull = true;
    BLEController::getInstance()->initializeBT("HBX_BLE");
    bridge->PumpUiThread();
    EXPECT_EQ(plugin->initializations, 0);
    EXPECT_EQ(Android_BLE::blePlugin(), nullptr);
    EXPECT_TRUE(plugin->Calls().empty());
}

TEST_F(Android_BLETest, WithoutThePluginEveryCallIsANoOpWithItsNeutralAnswer) {
    // Must come before initializeBT: once the link has a plugin, taking the class away would not
    // remove it.
    bridge->UnregisterClass(platform::VessaPluginClass::kClassName);
    auto controller = BLEController::getInstance();
    controller->initializeBT("HBX_BLE");
    auto& eeg = *EEGController::getInstance();
    std::vector<std::string> statuses;
    controller->addBTDeviceConnectionDelegate([&](const std::string& s) { statuses.push_back(s); });

    // The neutral answer is not false throughout: the permission counts as granted, texts are
    // empty, and a missing MCU id is nullopt rather than an empty string.
    EXPECT_TRUE(controller->isBluetoothPermissionGranted());
    EXPECT_EQ(controller->getBluetoothVersion(), "");
    EXPECT_EQ(controller->grabMCUID("AA:BB"), std::nullopt);
    // The line is logged even when nothing was grabbed, with no text after "Got: ".
    EXPECT_TRUE(log.Has("HBX DLL grabMCUIDVESSA AA:BB\n Got: "));
    EXPECT_EQ(controller->getSDKVersion(), "");
    controller->startStopScanning(true);
    EXPECT_TRUE(log.Has("startStopScanning(): BLEConstants.blePlugin is null"));
    controller->clearList();
    controller->grabInputCommand("COMMAND_DC_LEADOFF");
    EXPECT_EQ(eeg.GetEnvironmentData(0), "");
    eeg.EEG_StartReceiving();
    eeg.EEG_StopReceiving();
    EXPECT_TRUE(log.Has("EEG_Start Android"));
    EXPECT_TRUE(log.Has("EEG_Stop Android"));
    // These calls give no answer to compare. They pass by returning, and the empty lists at the
    // end show that nothing was forwarded.
    eeg.SetEEGData({1, 2});
    eeg.ChangeAttentionModel({1.0}, {2.0}, {3.0});
    eeg.SetEnvironmentThreshold("0.1,0.08");
    eeg.OTAUpload("https://example.org/fw.bin");
    eeg.OTACheckCRC();
    eeg.FirmwareAutoUpdate("https://example.org/fw.bin");

    // The link status still moves without a plugin.
    controller->connectBT("AA:BB");
    controller->disconnectBT("AA:BB");
    EXPECT_EQ(statuses, (std::vector<std::string>{"Connecting", "Not Connected"}));

    EXPECT_TRUE(plugin->Calls().empty());
    // Thresholds and environment requests are recorded on the plugin class, apart from the
    // plugin's own calls, so both places are checked.
    EXPECT_TRUE(pluginClass->Thresholds().empty());
    EXPECT_TRUE(pluginClass->EnvironmentRequests().empty());
}

}  // namespace
}  // namespace linktest

/*
 * Runs the permission sequence against a scripted Android system and checks what is asked, in
 * which order, and what follows from the answers. The fixture installs that system, an API level
 * and a Bluetooth adapter as the platform services; Start then builds the scene, and the sequence
 * advances as the tests run frames. Expectations compare the recorded requests, the radio's state
 * and the count of ended sequences. Answers and focus are changed between frames, so the order of
 * those calls and the frame runs is part of each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "connection/AndroidUtils.h"
#include "connection/Permissions.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/GuiFactory.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/android/ApiLevel.h"
#include "platform/android/BluetoothAdapterStandIn.h"
#include "platform/common/PlatformServices.h"
#include "tests/support/EngineTest.h"
#include "ui/PopUpPanel.h"
#include "ui/UIBuild.h"

namespace {

// The system's permission answers as a test sets them, with every request recorded. A request is answered at once
// with the answer set for that permission (the user decides before the focus returns).
class ScriptedPermissions final : public platform::AndroidPermissions {
public:
    // The transparent comparison lets contains take a string_view without building a string first.
    std::set<std::string, std::less<>> grantOnRequest;
    std::set<std::string, std::less<>> granted;
    std::vector<std::string> requests;

    bool HasUserAuthorizedPermission(std::string_view permission) const override {
        return granted.contains(permission);
    }
    int CheckSelfPermission(std::string_view permission) const override {
        return granted.contains(permission) ? PermissionGranted : PermissionDenied;
    }
    void RequestUserPermission(std::string_view permission) override {
        // The request is recorded before it is answered, so a refused one shows up too, and a
        // repeated one is recorded again although granted holds it only once.
        requests.emplace_back(permission);
        if (grantOnRequest.contains(permission)) {
            granted.emplace(permission);
        }
    }
};

constexpr const char* kLocation{"android.permission.ACCESS_FINE_LOCATION"};
constexpr const char* kAdmin{"android.permission.BLUETOOTH_ADMIN"};
constexpr const char* kBluetooth{"android.permission.BLUETOOTH"};
constexpr const char* kScan{"android.permission.BLUETOOTH_SCAN"};
constexpr const char* kConnect{"android.permission.BLUETOOTH_CONNECT"};

class PermissionsTest : public testsupport::EngineTest {
protected:
    PermissionsTest() {
        // Both settings are static and outlive the test, so the destructor undoes them. The
        // adapter member is already built when this body runs, and still alive when the
        // destructor's body clears the pointer.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        platform::BluetoothAdapter::SetCurrent(adapter);
    }
    ~PermissionsTest() override {
        SystemLanguage::SetProvider({});
        platform::BluetoothAdapter::SetCurrent(nullptr);
    }

    // The component on the first scene, with the dialog for its explanation; its sequence starts next frame.
    Permissions& Start(int level) {
        // The level is set before the component exists, so the sequence sees it from its first
        // frame.
        apiLevel->Set(level);
        AddTextHandler(*engine::GameObject::Create("Systems"));
        {
            const engine::BuildScope build;
            UIBuild::BuildPopUpPanel(engine::GuiFactory::CreateCanvas("DialogCanvas").gameObject());
        }
        auto* component = engine::GameObject::Create("Permissions")->AddComponent<Permissions>();
        // The sequence has not begun yet, so the listener cannot miss its end, even if it ends
        // early.
        component->actionAfterAskAllPermission.AddListener([this] { ++sequencesEnded; });
        return *component;
    }
    // Comparing the text as well as the status keeps some other open dialog from counting as the
    // explanation. The null check comes first because the panel exists only once Start has built
    // it.
    bool ExplanationShows() const {
        PopUpPanel* popUp{PopUpPanel::instance()};
        return popUp != nullptr && popUp->GetPopupStatus() &&
               popUp->popUpText->text() == TextHandler::instance()->GetLocalizedText("AppPermissionsDesc");
    }

    std::shared_ptr<ScriptedPermissions> system{std::make_shared<ScriptedPermissions>()};
    std::shared_ptr<platform::ApiLevelSetting> apiLevel{std::make_shared<platform::ApiLevelSetting>()};
    std::shared_ptr<platform::BluetoothAdapterStandIn> adapter{
        std::make_shared<platform::BluetoothAdapterStandIn>(false)};
    // Must stay below system and apiLevel: members are initialised in the order of declaration,
    // and the lambda copies both pointers.
    platform::ScopedPlatformServices services{[this] {
        platform::PlatformServices s;
        s.permissions = system;
        s.apiLevel = apiLevel;
        return s;
    }()};
    int sequencesEnded{0};
};

TEST_F(PermissionsTest, EachApiLevelAsksOnlyForItsPermissionsAndBluetoothFollowsLocationAndAdmin) {
    static const struct {
        const char* name;
        int level;
        // What the user would allow if asked. It may hold more than asked does, as when a refused
        // location ends the requests early.
        std::set<std::string, std::less<>> userAllows;
        std::vector<std::string> asked;
        bool bluetoothOn;
    } cases[] = {
        // Android 11 has no scan and connect permissions, and its admin permission is granted at install (the
        // stand-in leaves it out, so the radio stays off).
        {"api 30", 30, {kLocation, kBluetooth}, {kLocation, kBluetooth}, false},
        {"api 30, admin granted at install", 30, {kLocation, kBluetooth, kAdmin}, {kLocation, kBluetooth}, true},
        {"api 31, all allowed",
         31,
         {kLocation, kAdmin, kBluetooth, kScan, kConnect},
         {kLocation, kAdmin, kBluetooth, kScan, kConnect},
         true},
        {"api 31, location refused", 31, {kAdmin, kBluetooth, kScan, kConnect}, {kLocation}, false},
        {"unreadable level counts as 0", 0, {kLocation, kBluetooth}, {kLocation, kBluetooth}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        system->requests.clear();
        system->granted.clear();
        system->grantOnRequest = c.userAllows;
        adapter->SetEnabled(false);
        sequencesEnded = 0;
        // Up to level 30 the admin permission is granted beforehand instead of on request. In the
        // second case it is therefore missing from asked and the radio still comes on; in the
        // first case nobody grants it and the radio stays off. At level 31 it has to be requested.
        if (c.userAllows.contains(kAdmin) && c.level <= 30) {
            system->granted.emplace(kAdmin);
        }
        Permissions& permissions{Start(c.level)};
        RunFrames(40);
        EXPECT_EQ(system->requests, c.asked);
        EXPECT_EQ(adapter->isEnabled(), c.bluetoothOn);
        EXPECT_FALSE(permissions.requestsOngoing);
        // Refusals also lead to one single end: with location refused at level 31, the other four
        // are never asked and the event still fires once.
        EXPECT_EQ(sequencesEnded, 1);
        // The same line is expected in each case, even where only one permission was requested.
        EXPECT_TRUE(log().Has(engine::LogLevel::Error, "Permission Ask: 4"));
    }
}

TEST_F(PermissionsTest, CheckBeforeAddingAHeadbandExplainsAMissingPermissionWithoutAskingTwice) {
    // Location alone is left out, so the sequence stops after its first request and the later
    // check finds it missing.
    system->grantOnRequest = {kAdmin, kBluetooth, kScan, kConnect};
    Permissions& permissions{Start(31)};
    RunFrames(40);
    ASSERT_EQ(system->requests, (std::vector<std::string>{kLocation}));
    EXPECT_FALSE(permissions.PermissionCheck());
    EXPECT_EQ(system->requests.size(), 1U) << "location was asked by the sequence already";
    AdvanceSeconds(0.5);
    EXPECT_TRUE(ExplanationShows());

    // The explanation is closed first; otherwise the last expectation would see the old dialog and
    // not whether the second check opened one.
    PopUpPanel::instance()->HidePopUp();
    AdvanceSeconds(0.5);
    // Set directly and not through a request, so the check has to read the system's current
    // answers and not the outcome of the earlier sequence.
    system->granted = {kLocation, kAdmin, kBluetooth, kScan, kConnect};
    EXPECT_TRUE(permissions.PermissionCheck());
    AdvanceSeconds(0.5);
    EXPECT_FALSE(PopUpPanel::instance()->GetPopupStatus());
}

TEST_F(PermissionsTest, TheSequenceWaitsForTheSystemDialogAndMovesOnWhenTheFocusReturns) {
    // Nothing is granted at once: the user has a dialog in front, which takes the focus.
    Permissions& permissions{Start(30)};
    RunFrame();  // Start: the location request
    ASSERT_EQ(system->requests, (std::vector<std::string>{kLocation}));
    engine().SetFocused(false);
    // Thirty frames are more than the ten that suffice below for giving up with the focus, so this
    // shows that unfocused frames do not use up the attempts.
    RunFrames(30);
    EXPECT_EQ(system->requests.size(), 1U) << "without the focus the sequence keeps waiting";
    EXPECT_TRUE(permissions.minimized);
    EXPECT_TRUE(permissions.requestsOngoing);
    engine().SetFocused(true);
    RunFrames(2);
    // Location is still not granted, yet the sequence goes on to the next permission once the
    // focus is back.
    EXPECT_EQ(system->requests, (std::vector<std::string>{kLocation, kBluetooth}));
    // In front and unanswered, a permission is given up after five attempts.
    RunFrames(10);
    EXPECT_FALSE(permissions.requestsOngoing);
    EXPECT_EQ(sequencesEnded, 1);
}

// Below level 23 the answer is true without a grant, as the empty set at level 22 shows. From 23
// on it depends on the system's answer: false at first, true once the camera permission is in the
// set.
TEST_F(PermissionsTest, RuntimePermissionsExistFromApiLevel23On) {
    system->granted = {};
    apiLevel->Set(22);
    EXPECT_TRUE(AndroidUtils::RuntimePermissionGranted(AndroidUtils::PERMISSION_CAMERA));
    apiLevel->Set(23);
    EXPECT_FALSE(AndroidUtils::RuntimePermissionGranted(AndroidUtils::PERMISSION_CAMERA));
    system->granted.emplace(AndroidUtils::PERMISSION_CAMERA);
    EXPECT_TRUE(AndroidUtils::RuntimePermissionGranted(AndroidUtils::PERMISSION_CAMERA));
    EXPECT_EQ(AndroidUtils::GetSDKLevel(), 23);
}

}  // namespace

/*
 * Starts the whole app in the headless host and checks its way from the first scene to the main
 * scene. Each test calls Open, moves the virtual clock with Advance, and then looks at the result
 * through the driver or directly through the singletons' instance() pointers. The checks cover
 * which systems persist across scene loads, which main scene a device gets, how the quit dialog
 * behaves, and when the headband systems start relative to the permission dialogs. Since time
 * passes only in frames run by the test, the waits are exact and every expectation depends on the
 * Advance before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ApplicationManager.h"
#include "app/PersistentSystemsParent.h"
#include "app/VersionChecker.h"
#include "connection/Permissions.h"
#include "connection/SavedKVConnectionsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "localization/TextHandler.h"
#include "manager/HBX_Manager.h"
#include "platform/common/PlatformServices.h"
#include "tests/scenes/ShellHostFixture.h"
#include "ui/PopUpPanel.h"
#include "ui/SceneLoader.h"
#include "ui/UIReference.h"

namespace {

using nlohmann::json;
using shelltest::ShellHostTest;

constexpr const char* kOverlay{"LoadingCanvas/LoadingOverlay"};

// Every system of the first scene, counted wherever it lives.
int Count(const char* name) {
    int count{0};
    // Starting at -1 gives the persistent scene a turn of its own: with two loaded scenes, i runs
    // through -1, 0 and 1. Only roots and their direct children are compared, so an object nested
    // deeper is not counted.
    for (int i = -1; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* scene{i < 0 ? engine::SceneManager::GetSceneByName(engine::SceneManager::kPersistentSceneName)
                                   : engine::SceneManager::GetSceneAt(i)};
        if (scene == nullptr) {
            continue;
        }
        for (engine::GameObject* root : scene->roots()) {
            if (root->name() == name) {
                ++count;
            }
            for (engine::GameObject* child : root->children()) {
                count += child->name() == name ? 1 : 0;
            }
        }
    }
    return count;
}

TEST_F(ShellHostTest, StartUpPlacesThePersistentSystemsAndShowsTheStartScreenBehindTheOverlay) {
    Open();
    ASSERT_NE(ApplicationManager::instance(), nullptr);
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_EQ(engine::Application::vSyncCount(), 0);
    EXPECT_NE(TextHandler::instance(), nullptr);
    EXPECT_NE(UIReference::instance(), nullptr);
    EXPECT_NE(SavedKVConnectionsManager::instance(), nullptr);
    EXPECT_EQ(HBX_Manager::instance(), nullptr) << "the headband systems wait for the permission sequence";
    ASSERT_NE(PopUpPanel::instance(), nullptr);
    EXPECT_FALSE(PopUpPanel::instance()->GetPopupStatus()) << "the dialog hides itself";
    EXPECT_EQ(platform::PlatformServices::Screen().RequestedOrientation(), platform::ScreenOrientation::AutoRotation);
    EXPECT_FALSE(platform::PlatformServices::Screen().Autorotate().portrait);
    // The loader's first frame has run: the overlay is up while "Splash" loads behind it.
    EXPECT_TRUE(State(kOverlay)["active"].get<bool>());
    EXPECT_TRUE(SceneLoader::instance()->IsLoading());
    Advance(1.0);
    ASSERT_NE(HBX_Manager::instance(), nullptr) << "every permission is granted, so the headband systems start";
    EXPECT_TRUE(HBX_Manager::instance()->IsInitCompleted());
    // The casts give the list one common element type, without which the loop could not deduce it
    // from four unrelated pointer types.
    for (auto* system : {static_cast<engine::Behaviour*>(ApplicationManager::instance()),
                         static_cast<engine::Behaviour*>(PersistentSystemsParent::instance()),
                         static_cast<engine::Behaviour*>(Permissions::instance()),
                         static_cast<engine::Behaviour*>(HBX_Manager::instance())}) {
        EXPECT_EQ(system->gameObject().scene().name(), engine::SceneManager::kPersistentSceneName);
    }
    EXPECT_TRUE(State(kOverlay)["active"].get<bool>()) << "the overlay stays up for two seconds";
    // Together with the second above this makes 2.5 seconds, past the two for which the overlay
    // stays up.
    Advance(1.5);
    EXPECT_FALSE(State(kOverlay)["active"].get<bool>());
    EXPECT_TRUE(Loaded("Splash"));
    EXPECT_TRUE(Loaded(FirstScene::Name)) << "Splash is added to the first scene";
    const json version = State("Canvas/VersionText");  // not braces: they would make an array
    EXPECT_EQ(version["text"], VersionChecker::VersionText());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the text begins with "version ".
    EXPECT_EQ(version["text"].get<std::string>().rfind("version ", 0), 0U);
    EXPECT_EQ(State("Canvas/StartButton/Label")["text"], "Start");
}

TEST_F(ShellHostTest, TheStartButtonLoadsTheMainSceneOfTheDevice) {
    static const struct {
        const char* name;
        platform::DeviceProfile device;
        const char* scene;
    } cases[]{
        {"tablet", platform::DeviceProfile::Tablet(), "main"},
        {"phone", platform::DeviceProfile::Phone(), "main_mobile"},
        {"a small 6-inch tablet-shaped screen", {"small", 1280, 800, 6.0F}, "main_mobile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Open drops the previous host and resets the link, so each case is a fresh start of the
        // app. The data folder is cleared only in SetUp and carries over from case to case.
        Open(c.device);
        // Outlasts the loading overlay, so the start screen is up and uncovered when the button is
        // tapped.
        Advance(2.5);
        ASSERT_TRUE(Send(json{{"cmd", "tap"}, {"path", "Canvas/StartButton"}})["ok"].get<bool>());
        Advance(0.2);
        EXPECT_TRUE(Loaded(c.scene));
        EXPECT_FALSE(Loaded("Splash"));
        EXPECT_FALSE(Loaded(FirstScene::Name)) << "single mode replaces the loaded scenes";
        EXPECT_NE(HBX_Manager::instance(), nullptr) << "the persistent systems stay";
        EXPECT_NE(PopUpPanel::instance(), nullptr);
        EXPECT_EQ(State("Canvas/devicesPage/TitleBar/Title")["text"], "Devices");
        EXPECT_TRUE(State("Canvas/devicesPage")["pageShown"].get<bool>());
    }
}

TEST_F(ShellHostTest, TheBackKeyAsksToQuitInTheCurrentLanguage) {
    static const struct {
        const char* locale;
        const char* question;
    } cases[]{
        {"en_US.UTF-8", "Do you want to quit Kelvara?"},
        {"th_TH.UTF-8", nullptr},
        {"zh_CN.UTF-8", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Open(platform::DeviceProfile::Tablet(), platform::PermissionMode::Grant, c.locale);
        Advance(2.5);
        // Fetched anew in each case, because Open has just replaced the app and a pointer from the
        // case before would be stale.
        PopUpPanel* popUp{PopUpPanel::instance()};
        ASSERT_NE(popUp, nullptr);
        // Only English is compared with a fixed sentence. The other cases take whatever the text
        // handler gives for the key, which must be read after Open has set the locale.
        const std::string expected{c.question != nullptr ? c.question
                                                         : TextHandler::instance()->GetLocalizedText("Popup_Quit")};
        // Without this check a language lacking the text could pass, with the dialog and the
        // expected value both showing the bare key.
        EXPECT_NE(expected, "Popup_Quit") << "every language has the question";

        Send(json{{"cmd", "key"}, {"key", "Escape"}});
        Advance(0.5);
        EXPECT_TRUE(popUp->GetPopupStatus());
        EXPECT_EQ(popUp->popUpText->text(), expected);
        EXPECT_TRUE(popUp->yesButton->gameObject().activeInHierarchy());
        // The answer buttons speak the language too.
        EXPECT_EQ(popUp->yesButton->gameObject().GetComponentInChildren<engine::Text>()->text(),
                  TextHandler::instance()->GetLocalizedText("UI_OK"));
        EXPECT_EQ(popUp->noButton->gameObject().GetComponentInChildren<engine::Text>()->text(),
                  TextHandler::instance()->GetLocalizedText("UI_Cancel"));
        EXPECT_NE(popUp->noButton->gameObject().GetComponentInChildren<engine::Text>()->text(), "UI_Cancel");

        // Cancel only hides the dialog.
        ASSERT_TRUE(Send(json{{"cmd", "tap"}, {"path", popUp->noButton->gameObject().Path()}})["ok"].get<bool>());
        Advance(0.5);
        EXPECT_FALSE(popUp->GetPopupStatus());
        EXPECT_FALSE(host_->core().QuitRequested());

        // OK quits.
        Send(json{{"cmd", "key"}, {"key", "Escape"}});
        Advance(0.5);
        ASSERT_TRUE(Send(json{{"cmd", "tap"}, {"path", popUp->yesButton->gameObject().Path()}})["ok"].get<bool>());
        EXPECT_TRUE(host_->core().QuitRequested());
    }
}

TEST_F(ShellHostTest, LoadingTheFirstSceneAgainNeverDoublesASystem) {
    Open();
    Advance(2.5);
    // The addresses are kept to show that the same objects survive the reload. Equal pointers
    // alone would not reveal a second copy that never became the instance, which is why the
    // objects are counted by name as well.
    HBX_Manager* manager{HBX_Manager::instance()};
    TextHandler* texts{TextHandler::instance()};
    engine::SceneManager::LoadScene(FirstScene::Name);
    Advance(2.5);
    EXPECT_EQ(HBX_Manager::instance(), manager);
    EXPECT_EQ(TextHandler::instance(), texts);
    for (const char* name : {"ApplicationManager", "PersistentSystemsParent", "TextHandler", "UIReference",
                             "HeadbandSystems", "SavedKVConnectionsManager", "DialogCanvas"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(name), 1);
    }
    EXPECT_TRUE(Loaded("Splash")) << "the new first scene's loader shows the start screen again";
}

TEST_F(ShellHostTest, TheHeadbandSystemsWaitForTheEndOfThePermissionSequence) {
    // From API level 31 on, the Bluetooth permissions are asked only once location is granted.
    static const struct {
        const char* name;
        platform::PermissionMode mode;
        bool allow;
        // The exact number of questions the user gets: five when each is allowed, one when
        // location is refused, none when the mode denies without asking.
        int dialogs;
        bool initialised;
    } cases[]{
        {"everything allowed in the dialogs", platform::PermissionMode::Ask, true, 5, true},
        {"location refused in the dialog", platform::PermissionMode::Ask, false, 1, false},
        {"refused for good", platform::PermissionMode::Deny, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(platform::DeviceProfile::Tablet(), c.mode);
        // Each pass gives the next dialog 0.2 seconds to open, checks that the manager is still
        // absent, and then answers. With no dialogs expected the loop is skipped.
        for (int i = 0; i < c.dialogs; ++i) {
            Advance(0.2);
            EXPECT_EQ(HBX_Manager::instance(), nullptr) << "no manager while a question is open";
            ASSERT_TRUE(host_->core().permissions().OpenDialog().has_value()) << "dialog " << i;
            if (i == 0) {
                EXPECT_EQ(*host_->core().permissions().OpenDialog(), "android.permission.ACCESS_FINE_LOCATION");
            }
            host_->core().permissions().Answer(c.allow);
        }
        Advance(1.0);
        // A question still open here would mean that the sequence asks more often than the case
        // allows.
        EXPECT_FALSE(host_->core().permissions().OpenDialog().has_value());
        // The manager is created even after a refusal; what the refusal prevents is its
        // initialisation, so the two are checked separately.
        ASSERT_NE(HBX_Manager::instance(), nullptr);
        EXPECT_EQ(HBX_Manager::instance()->IsInitCompleted(), c.initialised);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "app/ApplicationManager.h"
#include "engine/core/Application.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/WeakRef.h"
#include "platform/common/DeviceScreen.h"
#include "platform/common/PlatformServices.h"
#include "tests/support/EngineTest.h"

namespace {

using Version = ApplicationManager::SPECIALVERSION;

class ApplicationManagerTest : public testsupport::EngineTest {
protected:
    void UseScreen(platform::DeviceProfile profile) {
        platform::PlatformServices services{platform::PlatformServices::Headless()};
        services.screen = std::make_shared<platform::DeviceScreen>(std::move(profile));
        services_.reset();  // the previous set goes back first
        services_ = std::make_unique<platform::ScopedPlatformServices>(std::move(services));
    }

    std::unique_ptr<platform::ScopedPlatformServices> services_;
};

TEST_F(ApplicationManagerTest, PhoneOrTabletFollowsDiagonalAndShape) {
    static const struct {
        const char* name;
        platform::DeviceProfile screen;
        bool phone;
    } cases[]{
        {"6.9 inch, 2400x1080: twice as long as wide", {"p", 2400, 1080, 6.9F}, true},
        {"10 inch, 1920x1200", {"t", 1920, 1200, 10.0F}, false},
        {"6.0 inch, 1280x800: small", {"s", 1280, 800, 6.0F}, true},
        {"portrait 10 inch tablet", {"t", 1200, 1920, 10.0F}, false},
        {"the desktop phone profile", platform::DeviceProfile::Phone(), true},
        {"the desktop tablet profile", platform::DeviceProfile::Tablet(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseScreen(c.screen);
        auto* manager = engine::GameObject::Create("ApplicationManager")->AddComponent<ApplicationManager>();
        EXPECT_NEAR(manager->DeviceDiagonalSizeInInches(), c.screen.diagonalInches, 1e-3);
        EXPECT_EQ(manager->IsMobilePhone(), c.phone);
        engine::Object::DestroyImmediate(&manager->gameObject());
    }
    EXPECT_TRUE(log().Has("Getting device inches: 10"));
}

TEST_F(ApplicationManagerTest, AScreenWithoutDensityIsJudgedByItsShape) {
    UseScreen({"unknown", 2400, 1080, 0.0F});
    EXPECT_TRUE(ApplicationManager::IsMobilePhone(platform::PlatformServices::Screen()));
    UseScreen({"unknown", 1920, 1200, 0.0F});
    EXPECT_FALSE(ApplicationManager::IsMobilePhone(platform::PlatformServices::Screen()));
}

TEST_F(ApplicationManagerTest, TheStoredVariantDecidesRawEEGRecording) {
    static const struct {
        const char* name;
        int stored;  // -1: no key
        Version sceneValue;
        bool raw;
    } cases[]{
        {"stored 2 over a baseline scene", 2, Version::BASELINE, true},
        {"stored 1", 1, Version::BASELINE, true},
        {"stored 0 over an EEG scene", 0, Version::EEG_PRAX, false},
        {"no key keeps the baseline scene value", -1, Version::BASELINE, false},
        {"no key keeps an EEG scene value", -1, Version::EEG_TALVIK, true},
        {"a number outside the variants", 7, Version::EEG_TALVIK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        if (c.stored >= 0) {
            engine::PlayerPrefs::SetInt(ApplicationManager::SpecialVersionKey, c.stored);
        } else {
            engine::PlayerPrefs::DeleteKey(ApplicationManager::SpecialVersionKey);
        }
        ApplicationManager* manager{nullptr};
        {
            engine::BuildScope build;
            manager = engine::GameObject::Create("ApplicationManager")->AddComponent<ApplicationManager>();
            manager->specialVersion = c.sceneValue;
        }
        EXPECT_EQ(manager->CanRecordRawEEG(), c.raw);
    }
}

TEST_F(ApplicationManagerTest, EveryInstanceSetsTheFrameRateAndOnlyTheFirstStays) {
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetVSyncCount(1);
    auto* first = engine::GameObject::Create("ApplicationManager")->AddComponent<ApplicationManager>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_EQ(engine::Application::vSyncCount(), 0);
    EXPECT_EQ(ApplicationManager::instance(), first);
    EXPECT_EQ(first->gameObject().scene().name(), engine::SceneManager::kPersistentSceneName);

    engine::Application::SetTargetFrameRate(60);
    engine::WeakRef<engine::GameObject> second{engine::GameObject::Create("ApplicationManager (2)")};
    second->AddComponent<ApplicationManager>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_FALSE(second) << "the later instance removes its object at once";
    EXPECT_EQ(ApplicationManager::instance(), first);
}

}  // namespace

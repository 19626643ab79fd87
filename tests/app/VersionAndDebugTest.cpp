/*
 * Tests small components of the app's shell: the version text, the debug text and the landscape
 * lock. For the version, an asset's second line is split into the static buildVersion and
 * appVersion, from which the text component is filled; MakeVersionText() wires that up. The debug
 * text takes its on or off state from the ApplicationManager, and the lock works on a screen that
 * the test installs as a platform service.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/ApplicationManager.h"
#include "app/Debugger.h"
#include "app/LandScapeLock.h"
#include "app/VersionChecker.h"
#include "engine/core/Application.h"
#include "engine/core/BuildScope.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Text.h"
#include "platform/common/DeviceScreen.h"
#include "platform/common/PlatformServices.h"
#include "tests/support/EngineTest.h"

namespace {

class ShellComponentsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // Both values are static and would otherwise carry over from the test before, so that an
        // asset that gives nothing could seem to have given them.
        VersionChecker::buildVersion.clear();
        VersionChecker::appVersion.clear();
    }

    engine::Text* MakeVersionText(std::shared_ptr<const TextAsset> asset, bool active = true) {
        engine::GameObject* object{engine::GameObject::Create("VersionText")};
        object->SetActive(active);
        auto* text = object->AddComponent<engine::Text>();
        // The fields are filled in after AddComponent, yet the tests find the text set without
        // running a frame: the component reads them when this scope closes. Without the scope it
        // would start before its fields are set.
        engine::BuildScope build;
        auto* checker = object->AddComponent<VersionChecker>();
        checker->versionText = text;
        checker->buildVersionTextAsset = std::move(asset);
        return text;
    }

    static std::shared_ptr<const TextAsset> Asset(std::string text) {
        return std::make_shared<TextAsset>(TextAsset{"build-version", std::move(text)});
    }
};

// The first line is a header and is skipped. In the second, the part before the first comma is the
// build and the next one the version, both trimmed; underscores turn into dots in the shown text
// only.
TEST_F(ShellComponentsTest, VersionTextFromTheSecondLineOfTheAsset) {
    static const struct {
        const char* name;
        const char* asset;
        const char* build;
        const char* version;
        const char* shown;
    } cases[]{
        {"plain", "build,version\n57,1_2_3\n", "57", "1_2_3", "version 1.2.3 (build 57)"},
        {"spaces and a CR", "header\r\n 58 , 2_0_1 \r\n", "58", "2_0_1", "version 2.0.1 (build 58)"},
        {"more fields", "h\n9,0_9,extra", "9", "0_9", "version 0.9 (build 9)"},
        {"no comma", "h\n12", "12", "", "version  (build 12)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The static values are not cleared between cases, so "no comma" also shows that a missing
        // version replaces the 0_9 of the case before with an empty one.
        engine::Text* text{MakeVersionText(Asset(c.asset))};
        EXPECT_EQ(VersionChecker::buildVersion, c.build);
        EXPECT_EQ(VersionChecker::appVersion, c.version);
        EXPECT_EQ(text->text(), c.shown);
    }
}

TEST_F(ShellComponentsTest, VersionTextIsSetWhenEnabledFromTheSharedValues) {
    engine::Text* hidden{MakeVersionText(Asset("h\n57,1_2_3"), false)};
    EXPECT_EQ(hidden->text(), "");
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(hidden->text(), "version 1.2.3 (build 57)");
}

TEST_F(ShellComponentsTest, AnAssetWithoutASecondLineLeavesTheVersionUnknown) {
    // A single line counts as the header, even when it has the form of a version line.
    MakeVersionText(Asset("57,1_2_3"));
    EXPECT_EQ(VersionChecker::appVersion, "");
    EXPECT_TRUE(log().Has("The build-version asset build-version has no second line; the version stays unknown"));
    MakeVersionText(nullptr);
    EXPECT_TRUE(log().Has("VersionChecker has no build-version asset; the version stays unknown"));
}

TEST_F(ShellComponentsTest, TheShippedAssetReads) {
    auto asset = VersionChecker::LoadAsset();
    ASSERT_TRUE(asset) << asset.error();
    MakeVersionText(*asset);
    EXPECT_FALSE(VersionChecker::buildVersion.empty());
    EXPECT_FALSE(VersionChecker::appVersion.empty());
}

TEST_F(ShellComponentsTest, AnAssetThatIsNotAFileItCanHoldIsAReasonNotARead) {
    const testsupport::TempDir assets;
    engine::Application::SetAssetsPath(assets.path().string());
    // AssetPath() depends on the assets path set just above, so the order matters; each expected
    // message contains this path.
    const std::string file{VersionChecker::AssetPath().string()};
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&);
        std::string error;
    } cases[]{
        {"missing", [](const std::filesystem::path&) {}, "Text asset not found: " + file},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "Text asset could not be read: " + file + ": is a folder, not a file"},
        {"too large",
         [](const std::filesystem::path& f) {
             // The second line is well formed and the padding alone already fills the limit, so
             // size is the only reason to refuse the file.
             std::ofstream{f} << "h\n57,1_2_3\n" << std::string(VersionChecker::MaxAssetBytes, ' ');
         },
         "Text asset could not be read: " + file + ": is larger than the 4096 bytes such a file may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, be it a file or a folder, so each case starts with
        // nothing at the path.
        std::filesystem::remove_all(file);
        c.make(file);
        const auto asset = VersionChecker::LoadAsset();
        ASSERT_FALSE(asset);
        EXPECT_EQ(asset.error(), c.error);
    }
}

TEST_F(ShellComponentsTest, DebugTextFollowsTheApplicationManagersSwitch) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        // A fresh engine for each setting, so that Debugger::instance() below is the one made in
        // this round.
        RestartEngine();
        {
            engine::BuildScope build;
            engine::GameObject::Create("ApplicationManager")->AddComponent<ApplicationManager>()->enableDebuggerUI = on;
            engine::GameObject* object{engine::GameObject::Create("DebugText")};
            object->AddComponent<engine::Text>()->SetText("Debug");
            object->AddComponent<Debugger>();
        }
        Debugger* debugger{Debugger::instance()};
        ASSERT_NE(debugger, nullptr);
        EXPECT_EQ(debugger->gameObject().activeSelf(), on);
        debugger->Log("ConnectionFail triggered");
        debugger->Log("second");
        EXPECT_EQ(debugger->gameObject().GetComponent<engine::Text>()->text(),
                  on ? "Debug\nConnectionFail triggered\nsecond" : "Debug");
    }
}

TEST_F(ShellComponentsTest, WithoutAnApplicationManagerTheDebugTextStaysAsItIs) {
    engine::GameObject* object{engine::GameObject::Create("DebugText")};
    object->AddComponent<engine::Text>()->SetText("Debug");
    // The object stays active here, but the line is not added: without an ApplicationManager,
    // logging counts as off.
    object->AddComponent<Debugger>()->Log("line");
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(object->GetComponent<engine::Text>()->text(), "Debug");
}

TEST_F(ShellComponentsTest, LandscapeLockAllowsOnlyTheLandscapes) {
    auto screen = std::make_shared<platform::DeviceScreen>(platform::DeviceProfile::Tablet());
    screen->SetOrientation(platform::ScreenOrientation::Portrait);
    platform::PlatformServices services{platform::PlatformServices::Headless()};
    services.screen = screen;
    // The services have to be installed before the lock is created and stay until the end of the
    // test, so this object needs a name. The screen starts in portrait, so the landscape found
    // below comes from the lock.
    platform::ScopedPlatformServices installed{std::move(services)};
    engine::GameObject::Create("LandScapeLock")->AddComponent<LandScapeLock>();
    EXPECT_EQ(screen->RequestedOrientation(), platform::ScreenOrientation::AutoRotation);
    EXPECT_EQ(screen->CurrentOrientation(), platform::ScreenOrientation::LandscapeRight);
    const platform::AutorotateSettings allowed{screen->Autorotate()};
    EXPECT_FALSE(allowed.portrait);
    EXPECT_FALSE(allowed.portraitUpsideDown);
    EXPECT_TRUE(allowed.landscapeLeft);
    EXPECT_TRUE(allowed.landscapeRight);
    EXPECT_GT(screen->Width(), screen->Height());
}

}  // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/common/PermissionDialogView.h"
#include "platform/common/PlatformServices.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/platform/QtTestApp.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr const char* Location{"android.permission.ACCESS_FINE_LOCATION"};

// Asks for a permission on its first frame and writes down what the app hears.
class PermissionProbe final : public engine::Behaviour {
public:
    static inline std::vector<std::string>* calls{nullptr};

protected:
    void Start() override { PlatformServices::Permissions().RequestUserPermission(Location); }
    void OnApplicationFocus(bool focused) override { Record(focused ? "focus" : "unfocus"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Record("quit"); }

private:
    static void Record(std::string what) {
        if (calls != nullptr) {
            calls->push_back(std::move(what));
        }
    }
};

class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::QtTestApp();
        PermissionProbe::calls = &calls_;
    }
    void TearDown() override {
        host_.reset();
        PermissionProbe::calls = nullptr;
        std::filesystem::remove_all(DataDir());
    }
    static std::filesystem::path DataDir() {
        return std::filesystem::temp_directory_path() / ("kelvara-headless-host-test-" + std::to_string(getpid()));
    }

    void Open(PermissionMode mode) {
        HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = "probe";
        setup.options.permissions = mode;
        setup.options.dataDir = DataDir();
        setup.registerScenes = [] {
            engine::SceneManager::RegisterBuilder("probe", [](engine::Scene& scene) {
                engine::GameObject::Create("Probe", scene)->AddComponent<PermissionProbe>();
            });
        };
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(json::parse(line)); };
        host_ = std::make_unique<HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
    }
    json Send(const json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }

    std::vector<std::string> calls_;
    std::vector<json> answers_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(HeadlessHostTest, ThePermissionDialogTakesTheFocusUntilTheDriverAnswersIt) {
    Open(PermissionMode::Ask);
    host_->RunFrame();  // Start asks
    EXPECT_TRUE(calls_.empty()) << "the dialog comes up a frame later, as on a phone";
    host_->RunFrame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus"}));
    EXPECT_EQ(Send(json{{"cmd", "permission.dialog"}}), (json{{"ok", true}, {"open", true}, {"permission", Location}}));

    // The dialog is drawn over the app: its card at the centre of the screen.
    const QImage frame{host_->core().RenderFrame()};
    const PermissionDialogView view{1920, 1200};
    const engine::Rect card{view.Card()};
    EXPECT_EQ(QColor{frame.pixel(static_cast<int>(card.x) + 12, static_cast<int>(card.center().y))},
              QColor(250, 250, 252));
    EXPECT_EQ(QColor{frame.pixel(static_cast<int>(view.AllowButton().center().x),
                                 static_cast<int>(view.AllowButton().y) + 4)},
              QColor(26, 115, 232));

    EXPECT_EQ(Send(json{{"cmd", "tap"}, {"path", "Probe"}})["error"],
              "tap: a permission dialog is open (answer it with the permission command)");
    EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "allow"}}),
              (json{{"ok", true}, {"permission", Location}, {"answer", "allow"}}));
    EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus", "focus"}));
    EXPECT_TRUE(PlatformServices::Permissions().HasUserAuthorizedPermission(Location));
    EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "allow"}})["error"], "no permission dialog is open");
    EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "perhaps"}})["error"],
              "permission needs \"answer\": \"allow\" or \"deny\"");
}

TEST_F(HeadlessHostTest, AnAnswerSentRightAfterTheRequestWaitsForItsDialog) {
    Open(PermissionMode::Ask);
    host_->RunFrame();  // Start asks; the dialog opens at the start of the next frame
    EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "deny"}}),
              (json{{"ok", true}, {"permission", Location}, {"answer", "deny"}}));
    EXPECT_FALSE(PlatformServices::Permissions().HasUserAuthorizedPermission(Location));
    EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus", "focus"}));
}

TEST_F(HeadlessHostTest, APersonAnswersWithThePointerOrTheBackKey) {
    static const struct {
        const char* name;
        std::vector<engine::InputEvent> input;
        bool granted;
    } cases[] = {
        {"taps Allow",
         {engine::InputEvent::PointerDown(PermissionDialogView{1920, 1200}.AllowButton().center()),
          engine::InputEvent::PointerUp(PermissionDialogView{1920, 1200}.AllowButton().center())},
         true},
        {"taps Deny",
         {engine::InputEvent::PointerDown(PermissionDialogView{1920, 1200}.DenyButton().center()),
          engine::InputEvent::PointerUp(PermissionDialogView{1920, 1200}.DenyButton().center())},
         false},
        {"presses back", {engine::InputEvent::KeyDown(engine::KeyCode::Escape)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls_.clear();
        Open(PermissionMode::Ask);
        host_->RunFrame();
        host_->RunFrame();
        ASSERT_TRUE(host_->core().permissions().OpenDialog());
        // A tap outside the buttons neither answers nor reaches the app.
        host_->core().HandleInput(engine::InputEvent::PointerUp({5.0F, 5.0F}));
        ASSERT_TRUE(host_->core().permissions().OpenDialog());
        for (const auto& e : c.input) {
            host_->core().HandleInput(e);
        }
        EXPECT_FALSE(host_->core().permissions().OpenDialog());
        EXPECT_EQ(PlatformServices::Permissions().HasUserAuthorizedPermission(Location), c.granted);
        EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus", "focus"}));
        host_.reset();
    }
}

TEST_F(HeadlessHostTest, DenyModeRefusesWithoutADialogAndPauseAndQuitReachTheApp) {
    Open(PermissionMode::Deny);
    host_->RunFrame();
    host_->RunFrame();
    EXPECT_FALSE(host_->core().permissions().OpenDialog());
    EXPECT_FALSE(PlatformServices::Permissions().HasUserAuthorizedPermission(Location));
    EXPECT_TRUE(calls_.empty()) << "no dialog, no focus change";

    host_->core().lifecycle().SetPaused(true);
    host_->core().lifecycle().SetPaused(false);
    EXPECT_EQ(Send(json{{"cmd", "quit"}}), (json{{"ok", true}}));
    EXPECT_TRUE(host_->core().QuitRequested());
    host_->core().Shutdown();
    host_->core().Shutdown();
    EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus", "pause", "resume", "focus", "quit"}));
}

TEST_F(HeadlessHostTest, TurningTheScreenLaysTheFrameOutInTheNewOrientation) {
    Open(PermissionMode::Grant);
    host_->RunFrame();
    EXPECT_EQ(host_->core().RenderFrame().size(), QSize(1920, 1200));
    PlatformServices::Screen().SetOrientation(ScreenOrientation::Portrait);
    host_->RunFrame();
    EXPECT_EQ(host_->core().RenderFrame().size(), QSize(1200, 1920));
}

TEST_F(HeadlessHostTest, VirtualTimeMovesOnlyWithFramesAtTheAppsFrameRate) {
    Open(PermissionMode::Grant);
    host_->RunFrame();
    const double before{engine::Time::unscaledTimeAsDouble()};
    const json advanced = Send(json{{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_NEAR(advanced["time"].get<double>() - before, 1.0, 1.0 / 45.0 + 1e-9);
    EXPECT_EQ(advanced["frame"].get<int>() - 1, 45);
    EXPECT_EQ(Send(json{{"cmd", "frames"}, {"count", -1}})["ok"], false);
    EXPECT_EQ(Send(json{{"cmd", "advance"}})["ok"], false);
    EXPECT_EQ(Send(json{{"cmd", "screenshot"}})["error"], "screenshot needs \"file\"");
}

TEST_F(HeadlessHostTest, APlainTimedRunCountsItsFramesAtTheRateTheSceneAsksFor) {
    HostCore::Setup setup;
    setup.options.headless = true;
    setup.options.scene = "slow";
    setup.options.seconds = 2.0;
    setup.options.dataDir = DataDir();
    setup.registerScenes = [] {
        engine::SceneManager::RegisterBuilder("slow", [](engine::Scene& scene) {
            engine::GameObject::Create("Slow", scene);
            engine::Application::SetTargetFrameRate(30);
        });
    };
    host_ = std::make_unique<HeadlessHost>(std::move(setup));
    std::istringstream in;
    std::ostringstream out;
    EXPECT_EQ(host_->Run(in, out), 0);
    EXPECT_EQ(engine::Time::frameCount(), 60);
    EXPECT_NEAR(engine::Time::unscaledTimeAsDouble(), 2.0, 1.0 / 30.0 + 1e-9);
}

}  // namespace
}  // namespace platform

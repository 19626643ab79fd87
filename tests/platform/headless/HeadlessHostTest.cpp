/*
 * Drives a headless host from the outside with frames, JSON commands and input events, and checks
 * what the app heard, what was composed and what the driver answered. Except for the timed run,
 * which builds its own host, the tests go through the fixture's Open, which reads the installer
 * and the recording flag, so a test sets those first. Send then passes a command to the driver and
 * runs frames until it is done. The probes write into the fixture's one list of calls, so a test
 * can compare the order of focus, pause, quit and extension events.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/CommandStep.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/common/FallbackGraphics.h"
#include "platform/common/PermissionDialogView.h"
#include "platform/common/PlatformServices.h"
#include "platform/headless/HeadlessHost.h"

namespace platform {
namespace {

using nlohmann::json;

// Driver answers carry this name whole, while the dialog's text shows just the part after the last
// dot, ACCESS_FINE_LOCATION.
constexpr const char* Location{"android.permission.ACCESS_FINE_LOCATION"};

// Graphics that keep what they were asked to save instead of painting it.
class FrameRecorder final : public HostGraphics {
public:
    explicit FrameRecorder(const std::filesystem::path& assets) : fallback_{assets} {}

    // Measuring and pictures still come from the fallback, so recording changes nothing but what
    // happens to a saved frame.
    std::shared_ptr<engine::TextMeasurer> measurer() override { return fallback_.measurer(); }
    std::shared_ptr<engine::PictureCatalog> pictures() override { return fallback_.pictures(); }
    // Reports success without writing a file. The file names add up over all saves, while the
    // texts are replaced each time. The texts are copied into strings of their own, because the
    // frame is only lent for this call.
    runtime::Result<void> SaveFrame(const engine::DrawList& frame, const std::filesystem::path& file) override {
        files.push_back(file);
        texts.clear();
        for (const engine::DrawCommand& c : frame.commands()) {
            if (c.type == engine::DrawCommandType::Text) {
                texts.emplace_back(frame.StringOf(c));
            }
        }
        return runtime::Ok();
    }

    std::vector<std::filesystem::path> files;
    // The texts of the last frame saved, in drawing order.
    std::vector<std::string> texts;

private:
    FallbackGraphics fallback_;
};

// Writes down when it is installed and when it goes, and whether the engine still ran then.
class ExtensionProbe final : public HostExtension {
public:
    ExtensionProbe(engine::Engine& engine, std::vector<std::string>& calls) : engine_{&engine}, calls_{calls} {
        // The host's scene registration adds the "probe" builder, so finding it here means the
        // scenes were registered before the extension was made.
        calls_.push_back(engine::SceneManager::HasBuilder("probe") ? "installed after the scenes" : "installed");
    }
    // The stored engine pointer is only compared, never followed, so this also works when that
    // engine is already gone.
    ~ExtensionProbe() override {
        calls_.push_back(engine::Engine::TryCurrent() == engine_ ? "removed" : "removed after the engine");
    }
    ExtensionProbe(const ExtensionProbe&) = delete;
    ExtensionProbe& operator=(const ExtensionProbe&) = delete;

private:
    engine::Engine* engine_;
    std::vector<std::string>& calls_;
};

// Asks for a permission on its first frame and writes down what the app hears.
class PermissionProbe final : public engine::Behaviour {
public:
    // Static because the scene builder creates the component without arguments. The fixture points
    // it at its own list for the length of one test, and while it is null nothing is recorded.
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
    void SetUp() override { PermissionProbe::calls = &calls_; }
    void TearDown() override {
        // The host goes first: its teardown still sends the quit to the probe, which needs the
        // list, and the data directory should lose its user before it is deleted.
        host_.reset();
        PermissionProbe::calls = nullptr;
        std::filesystem::remove_all(DataDir());
    }
    static std::filesystem::path DataDir() {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        return std::filesystem::temp_directory_path() / ("kelvara-headless-host-test-" + std::to_string(getpid()));
    }

    // Builds and starts a host on the probe scene. It returns void because ASSERT_TRUE needs that;
    // a failed start leaves this function only, with the test marked as failed.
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
        setup.installExtensions = installer_;
        if (recordFrames_) {
            setup.makeGraphics = [this](const std::filesystem::path& assets) {
                // The recorder is shared with the host, so the test can read what was saved
                // through its own pointer.
                recorder_ = std::make_shared<FrameRecorder>(assets);
                return recorder_;
            };
        }
        host_ = std::make_unique<HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
    }
    // The frame's commands that draw `text`.
    int CountTexts(const engine::DrawList& frame, std::string_view text) {
        int count{0};
        for (const engine::DrawCommand& c : frame.commands()) {
            count += c.type == engine::DrawCommandType::Text && frame.StringOf(c) == text ? 1 : 0;
        }
        return count;
    }
    // Returns the newest answer once the driver is idle. A command may take several frames, and
    // those frames run the app too, so a pending dialog can open or time can move during a call.
    json Send(const json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }

    std::vector<std::string> calls_;
    std::vector<json> answers_;
    bool recordFrames_{false};
    HostCore::ExtensionInstaller installer_;
    std::shared_ptr<FrameRecorder> recorder_;
    // Declared last and so destroyed first: the host's callbacks use the members above through the
    // captured fixture pointer.
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(HeadlessHostTest, ThePermissionDialogTakesTheFocusUntilTheDriverAnswersIt) {
    Open(PermissionMode::Ask);
    host_->RunFrame();  // Start asks
    EXPECT_TRUE(calls_.empty()) << "the dialog comes up a frame later, as on a phone";
    host_->RunFrame();
    EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus"}));
    EXPECT_EQ(Send(json{{"cmd", "permission.dialog"}}), (json{{"ok", true}, {"open", true}, {"permission", Location}}));

    // The dialog is composed over the app: its card at the centre of the screen, its Allow caption last.
    const engine::DrawList& frame{host_->core().ComposedFrame()};
    ASSERT_FALSE(frame.empty());
    // The same size as the screen the host starts with, so the card worked out here can be
    // compared exactly with the composed one.
    const PermissionDialogView view{1920, 1200};
    // What is drawn last lies on top, so nothing of the app covers the dialog.
    EXPECT_EQ(frame.StringOf(frame.commands().back()), "Allow");
    EXPECT_EQ(CountTexts(frame, "Allow Kelvara to use ACCESS_FINE_LOCATION?"), 1);
    bool card{false};
    for (const engine::DrawCommand& c : frame.commands()) {
        card = card || (c.type == engine::DrawCommandType::FilledRect && c.rect == view.Card());
    }
    EXPECT_TRUE(card);

    // The named object exists in the scene, so the refusal comes from the open dialog and not from
    // a failed search.
    EXPECT_EQ(Send(json{{"cmd", "tap"}, {"path", "Probe"}})["error"],
              "tap: a permission dialog is open (answer it with the permission command)");
    EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "allow"}}),
              (json{{"ok", true}, {"permission", Location}, {"answer", "allow"}}));
    EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus", "focus"}));
    EXPECT_TRUE(PlatformServices::Permissions().HasUserAuthorizedPermission(Location));
    EXPECT_EQ(CountTexts(host_->core().ComposedFrame(), "Allow"), 0) << "the answered dialog is gone";
    EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "allow"}})["error"], "no permission dialog is open");
    // No dialog is open at this point either, yet the error is about the wording: the answer is
    // checked before the dialog is looked for.
    EXPECT_EQ(Send(json{{"cmd", "permission"}, {"answer", "perhaps"}})["error"],
              "permission needs \"answer\": \"allow\" or \"deny\"");
}

TEST_F(HeadlessHostTest, AnAnswerSentRightAfterTheRequestWaitsForItsDialog) {
    Open(PermissionMode::Ask);
    host_->RunFrame();  // Start asks; the dialog opens at the start of the next frame
    // The dialog is not open when this is submitted. The frames run by Send bring it up, and the
    // command answers it then instead of failing with "no permission dialog is open".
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
        // Drops the "quit" that the previous case's host recorded as it was torn down.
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
        // No frame has run since the input, so the dialog closes, the answer counts and the focus
        // returns within HandleInput itself.
        EXPECT_FALSE(host_->core().permissions().OpenDialog());
        EXPECT_EQ(PlatformServices::Permissions().HasUserAuthorizedPermission(Location), c.granted);
        EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus", "focus"}));
        // Open builds the new host before its assignment would release the old one, so without
        // this reset two hosts would be alive at once.
        host_.reset();
    }
}

TEST_F(HeadlessHostTest, DenyModeRefusesWithoutADialogAndPauseAndQuitReachTheApp) {
    Open(PermissionMode::Deny);
    // Two frames are what a dialog needs to come up: one for the request and one to open it.
    host_->RunFrame();
    host_->RunFrame();
    EXPECT_FALSE(host_->core().permissions().OpenDialog());
    EXPECT_FALSE(PlatformServices::Permissions().HasUserAuthorizedPermission(Location));
    EXPECT_TRUE(calls_.empty()) << "no dialog, no focus change";

    // Each change gives the app two calls in mirrored order: unfocus then pause on the way out,
    // resume then focus on the way back.
    host_->core().lifecycle().SetPaused(true);
    host_->core().lifecycle().SetPaused(false);
    EXPECT_EQ(Send(json{{"cmd", "quit"}}), (json{{"ok", true}}));
    EXPECT_TRUE(host_->core().QuitRequested());
    host_->core().Shutdown();
    // A second shutdown must do nothing; the list below holds a single "quit".
    host_->core().Shutdown();
    EXPECT_EQ(calls_, (std::vector<std::string>{"unfocus", "pause", "resume", "focus", "quit"}));
}

TEST_F(HeadlessHostTest, TurningTheScreenLaysTheFrameOutInTheNewOrientation) {
    Open(PermissionMode::Grant);
    host_->RunFrame();
    EXPECT_EQ(host_->core().ComposedFrame().width(), 1920);
    EXPECT_EQ(host_->core().ComposedFrame().height(), 1200);
    PlatformServices::Screen().SetOrientation(ScreenOrientation::Portrait);
    // The new orientation is looked at after one more frame, which composes at 1200 by 1920.
    host_->RunFrame();
    EXPECT_EQ(host_->core().ComposedFrame().width(), 1200);
    EXPECT_EQ(host_->core().ComposedFrame().height(), 1920);
}

TEST_F(HeadlessHostTest, ExtensionsComeBeforeTheScenesAndGoAfterTheQuitWhileTheEngineRuns) {
    installer_ = [this](engine::Engine& engine, engine::AutomationDriver& driver) {
        // The installer is given the driver so that an extension can add commands of its own,
        // answered like the built-in ones.
        driver.RegisterCommand("probe", [](const json&) { return engine::CommandStep::Answer(); });
        return std::make_unique<ExtensionProbe>(engine, calls_);
    };
    // Deny mode opens no dialog, which keeps focus entries out of the list compared below.
    Open(PermissionMode::Deny);
    host_->RunFrame();
    EXPECT_EQ(Send(json{{"cmd", "probe"}}), (json{{"ok", true}}));
    // The removal is written by the extension's destructor, so the host has to go before the list
    // is read.
    host_.reset();
    EXPECT_EQ(calls_, (std::vector<std::string>{"installed", "quit", "removed"}));
}

TEST_F(HeadlessHostTest, AScreenshotIsTheComposedFrameGivenToTheHostsGraphics) {
    recordFrames_ = true;
    Open(PermissionMode::Ask);
    host_->RunFrame();
    host_->RunFrame();
    const std::filesystem::path file{DataDir() / "shot.png"};
    EXPECT_EQ(Send(json{{"cmd", "screenshot"}, {"file", file.string()}}),
              (json{{"ok", true}, {"file", file.string()}, {"width", 1920}, {"height", 1200}}));
    ASSERT_EQ(recorder_->files, (std::vector<std::filesystem::path>{file}));
    ASSERT_FALSE(recorder_->texts.empty());
    // The Allow caption belongs to the dialog, so finding it last shows that the composed frame
    // was saved and not the app's picture alone.
    EXPECT_EQ(recorder_->texts.back(), "Allow") << "dialogs included";
}

TEST_F(HeadlessHostTest, WithoutAPainterAScreenshotFailsWithTheReason) {
    Open(PermissionMode::Grant);
    const std::filesystem::path file{DataDir() / "shot.png"};
    EXPECT_EQ(Send(json{{"cmd", "screenshot"}, {"file", file.string()}})["error"], FallbackGraphics::NoPainterError);
    EXPECT_FALSE(std::filesystem::exists(file));
    // An empty path gives a different error from the missing painter, so it is refused before the
    // graphics are asked.
    EXPECT_EQ(host_->core().SaveScreenshot({}).error(), "no file given");
}

TEST_F(HeadlessHostTest, VirtualTimeMovesOnlyWithFramesAtTheAppsFrameRate) {
    Open(PermissionMode::Grant);
    host_->RunFrame();
    const double before{engine::Time::unscaledTimeAsDouble()};
    const json advanced = Send(json{{"cmd", "advance"}, {"seconds", 1.0}});
    // Allows one frame of overshoot, 1/45 s, plus rounding.
    EXPECT_NEAR(advanced["time"].get<double>() - before, 1.0, 1.0 / 45.0 + 1e-9);
    // The one taken off is the frame run before the command: 46 frames in total, 45 of them for
    // one second.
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
            // Set while the scene is built, so it holds from the first frame: 2.0 s at 30 a second
            // make 60 frames, where 45 a second would make 90.
            engine::Application::SetTargetFrameRate(30);
        });
    };
    host_ = std::make_unique<HeadlessHost>(std::move(setup));
    // Automation is off here, so the input stays empty and the run ends by its time limit.
    std::istringstream in;
    std::ostringstream out;
    EXPECT_EQ(host_->Run(in, out), 0);
    EXPECT_EQ(engine::Time::frameCount(), 60);
    EXPECT_NEAR(engine::Time::unscaledTimeAsDouble(), 2.0, 1.0 / 30.0 + 1e-9);
}

}  // namespace
}  // namespace platform

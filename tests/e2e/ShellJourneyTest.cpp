// The app from its first scene to the devices page, driven as a separate process through the driver: loading
// overlay, start screen, quit question on the back key, the main scene; then the developer's link monitor, where
// a tap connects the virtual headband and the traces move; with screenshots of the start screen, the devices page
// and the monitor in three languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/FileChecks.h"
#include "tests/e2e/KelvaraProcess.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SourceTree.h"

namespace e2e {
namespace {

using nlohmann::json;

const std::string Overlay{"LoadingCanvas/LoadingOverlay"};
const std::string Dialog{"PersistentSystemsParent/DialogCanvas/PopUp/Panel"};
const std::string Message{Dialog + "/Dialog/Message"};
const std::string CancelButton{Dialog + "/Dialog/TwoButtonOptions/NoButton"};
const std::string MonitorState{"Canvas/Status/State"};
const std::string DevicesTitle{"Canvas/devicesPage/TitleBar/Title"};

// Kept in the build folder, for people to look at.
std::filesystem::path ScreenshotDir() {
    const std::filesystem::path dir{testsupport::BinaryDir() / "screenshots" / "shell"};
    std::filesystem::create_directories(dir);
    return dir;
}

// The desktop's language for the child process (the app's text handler reads it when nothing is stored).
class ScopedLanguage {
public:
    explicit ScopedLanguage(const char* locale) {
        if (const char* old = std::getenv("LANGUAGE")) {
            previous_ = old;
        }
        setenv("LANGUAGE", locale, 1);
    }
    ~ScopedLanguage() {
        if (previous_) {
            setenv("LANGUAGE", previous_->c_str(), 1);
        } else {
            unsetenv("LANGUAGE");
        }
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    std::optional<std::string> previous_;
};

class ShellJourney {
public:
    explicit ShellJourney(const char* locale)
        : language_{locale},
          app_{{KelvaraProcess::Binary().string(), "--automation", "--headless", "--permissions", "grant", "--data-dir",
                (dir_.path() / "data").string()},
               dir_.path() / "stderr.txt"} {}

    KelvaraProcess& app() { return app_; }
    json Call(const json& command) { return app_.Call(command); }
    json State(const std::string& path) { return app_.Call(json{{"cmd", "state"}, {"path", path}}); }
    json Advance(double seconds) { return app_.Call(json{{"cmd", "advance"}, {"seconds", seconds}}); }
    void Screenshot(const std::string& file) {
        const std::filesystem::path path{ScreenshotDir() / file};
        std::filesystem::remove(path);
        const json shot = Call(json{{"cmd", "screenshot"}, {"file", path.string()}});
        ASSERT_EQ(shot["ok"], true) << shot.dump();
        EXPECT_EQ(PngSize(path), (std::pair<int, int>{1920, 1200})) << path;
    }
    // The first headband button whose label reads `name`.
    std::string ButtonOf(const std::string& name) {
        for (int i = 1; i <= 4; ++i) {
            const std::string path{"Canvas/Devices/List/Headband" + std::to_string(i)};
            const json label = State(path + "/Label");
            if (label["ok"] == true && label["active"] == true && label["text"] == name) {
                return path;
            }
        }
        return {};
    }
    std::string Stderr() { return ReadFile(dir_.path() / "stderr.txt"); }

private:
    ScopedLanguage language_;
    testsupport::TempDir dir_;
    KelvaraProcess app_;
};

TEST(ShellJourneyTest, FromTheLoadingOverlayThroughTheStartScreenToALiveHeadband) {
    ShellJourney journey{"en_US"};
    ASSERT_TRUE(journey.app().started());

    // The first frame has run: the overlay is up and the start screen loads behind it.
    EXPECT_EQ(journey.State(Overlay)["active"], true);
    journey.Advance(2.5);
    EXPECT_EQ(journey.State(Overlay)["active"], false);
    EXPECT_EQ(journey.State("Canvas/StartButton")["active"], true);
    EXPECT_EQ(journey.State("Canvas/StartButton/Label")["text"], "Start");

    // The back key asks the question in the current language; cancel hides it.
    EXPECT_EQ(journey.Call(json{{"cmd", "key"}, {"key", "Escape"}})["ok"], true);
    journey.Advance(0.5);
    EXPECT_EQ(journey.State(Dialog)["active"], true);
    EXPECT_EQ(journey.State(Message)["text"], "Do you want to quit Kelvara?");
    EXPECT_EQ(journey.Call(json{{"cmd", "tap"}, {"path", CancelButton}})["ok"], true);
    journey.Advance(0.5);
    EXPECT_EQ(journey.State(Dialog)["active"], false);

    // The start button reaches the devices page, empty on a first start.
    EXPECT_EQ(journey.Call(json{{"cmd", "tap"}, {"path", "Canvas/StartButton"}})["ok"], true);
    journey.Advance(2.0);
    EXPECT_EQ(journey.State(DevicesTitle)["text"], "Devices");
    EXPECT_EQ(journey.State("Canvas/devicesPage/EmptyHelp")["active"], true);

    // The developer's monitor lists the virtual headbands.
    const json opened = journey.Call(json{{"cmd", "scene.open"}, {"name", "monitor"}});
    ASSERT_EQ(opened["ok"], true) << opened.dump();
    journey.Advance(2.5);
    EXPECT_EQ(journey.State("Canvas/Title")["text"], "Headband monitor");
    EXPECT_EQ(journey.State(MonitorState)["text"], "Not connected");
    const std::string button{journey.ButtonOf("Kelvara1")};
    ASSERT_FALSE(button.empty()) << "no button for the first-generation headband";

    // A tap connects it, and the traces move.
    EXPECT_EQ(journey.Call(json{{"cmd", "tap"}, {"path", button}})["ok"], true);
    journey.Advance(6.0);
    EXPECT_EQ(journey.State(MonitorState)["text"], "Connected");
    EXPECT_EQ(journey.State("Canvas/Status/Address")["text"], "C4:64:E3:4B:01:01_TALVIK");
    EXPECT_NE(journey.State("Canvas/Status/Battery")["text"], "");
    const json before = journey.Call(json{{"cmd", "monitor.traces"}});
    ASSERT_EQ(before["ok"], true) << before.dump();
    EXPECT_GT(before["blocks"].get<int>(), 0);
    journey.Advance(1.0);
    const json after = journey.Call(json{{"cmd", "monitor.traces"}});
    EXPECT_GT(after["blocks"].get<int>(), before["blocks"].get<int>());
    EXPECT_NE(after["newest"], before["newest"]) << "every second the traces take the newest EEG";
    for (const json& value : after["newest"]) {
        ASSERT_TRUE(value.is_number()) << after.dump();
        EXPECT_GE(value.get<double>(), 0.0);
        EXPECT_LE(value.get<double>(), 1.0);
    }

    EXPECT_EQ(journey.Call(json{{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(journey.app().Finish(std::chrono::milliseconds{20000}), 0);
}

TEST(ShellJourneyTest, ScreenshotsOfTheStartScreenAndTheMonitorInThreeLanguages) {
    static const struct {
        const char* code;
        const char* locale;
        const char* connected;
    } cases[]{
        {"EN", "en_US", "Connected"},
        {"CN", "zh_CN", nullptr},
        {"TH", "th_TH", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ShellJourney journey{c.locale};
        ASSERT_TRUE(journey.app().started());
        journey.Advance(2.5);
        journey.Screenshot(std::string{"start_"} + c.code + ".png");
        journey.Call(json{{"cmd", "tap"}, {"path", "Canvas/StartButton"}});
        journey.Advance(2.0);
        const std::string devices{journey.State(DevicesTitle)["text"].get<std::string>()};
        EXPECT_NE(devices, "UI_Devices");
        if (std::string{c.code} != "EN") {
            EXPECT_NE(devices, "Devices") << "the title is translated";
        }
        journey.Screenshot(std::string{"devices_"} + c.code + ".png");
        ASSERT_EQ(journey.Call(json{{"cmd", "scene.open"}, {"name", "monitor"}})["ok"], true);
        journey.Advance(2.5);
        const std::string title{journey.State("Canvas/Title")["text"].get<std::string>()};
        if (std::string{c.code} != "EN") {
            EXPECT_NE(title, "Headband monitor") << "the title is translated";
        }
        EXPECT_NE(title, "UI_LinkMonitor");
        const std::string button{journey.ButtonOf("Kelvara2")};
        ASSERT_FALSE(button.empty());
        journey.Call(json{{"cmd", "tap"}, {"path", button}});
        journey.Advance(6.0);
        if (c.connected != nullptr) {
            EXPECT_EQ(journey.State(MonitorState)["text"], c.connected);
        }
        EXPECT_NE(journey.State("Canvas/Status/Address")["text"], "");
        journey.Screenshot(std::string{"monitor_"} + c.code + ".png");
        EXPECT_EQ(journey.Stderr().find("[error] Screenshot"), std::string::npos);
    }
}

}  // namespace
}  // namespace e2e

/*
 * Tests a page that plays guide videos, once on the tablet and once on the phone profile. SetUp
 * starts a headless host whose scene builder leaves a pointer to the page; the tests open the
 * page, tap it through the driver and read the player's state as JSON. Time is virtual, so clip
 * position, the countdown of the controls and the replay button are checked in seconds without
 * real waiting. One test compares a screenshot with a picture cut out by the ffmpeg program, which
 * must therefore be installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/VideoPlayerManager.h"
#include "engine/automation/LayoutCheck.h"
#include "engine/core/SceneManager.h"
#include "engine/gui/RectTransform.h"
#include "localization/Language.h"
#include "localization/SystemLanguage.h"
#include "localization/TextHandler.h"
#include "localization/TextHandlerSetup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/qt/QtRenderServices.h"
#include "scenes/GuideScreen.h"
#include "scenes/GuideScreenPage.h"
#include "scenes/ShellWidgets.h"
#include "tests/platform/QtTestApp.h"
#include "tests/scenes/OwnTextCollections.h"
#include "tests/support/SourceTree.h"
#include "ui/UIBuild.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kSceneName{"GuideSample"};
constexpr const char* kPage{"Canvas/guidePage"};
// Relative to the page, since Tap puts the page's path in front. The controls are children of this
// picture, so the tests extend it to reach them.
const std::string kVideo{"VideoArea/notFullScreenTransform/videoPlayerImage"};

// The name ends up in the test's name and in the screenshot files, so it may hold only characters
// that GoogleTest accepts there.
struct Profile {
    const char* name;
    bool phone;
};

class GuideScreenTest : public ::testing::TestWithParam<Profile> {
protected:
    void SetUp() override {
        platform::testing::QtTestApp();
        // Set before the host starts, so that the first language does not depend on the machine
        // running the test.
        SystemLanguage::SetProvider([] { return std::string{"en_US.UTF-8"}; });
        dataDir_ = fs::temp_directory_path() / ("kelvara-guide-" + std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        platform::HostCore::Setup setup;
        setup.options.headless = true;
        setup.options.automation = true;
        setup.options.scene = kSceneName;
        setup.options.dataDir = dataDir_;
        setup.options.device = GetParam().phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet();
        setup.makeGraphics = platform::QtRenderServices::Make;
        setup.registerScenes = [this] {
            engine::SceneManager::RegisterBuilder(kSceneName, [this](engine::Scene& scene) { Build(scene); });
        };
        setup.defaultScene = kSceneName;
        setup.driverOutput = [this](const std::string& line) { answers_.push_back(nlohmann::json::parse(line)); };
        host_ = std::make_unique<platform::HeadlessHost>(std::move(setup));
        ASSERT_TRUE(host_->core().Start());
        host_->RunFrame();
        // Comes after the start and the first frame, because the text handler is created by the
        // scene's builder.
        owntexts::Add(*TextHandler::instance(), dataDir_ / "texts", {"GuideText"});
    }
    // The host is destroyed while the language provider and the data folder are still in place.
    void TearDown() override {
        host_.reset();
        SystemLanguage::SetProvider({});
        fs::remove_all(dataDir_);
    }
    void Build(engine::Scene& scene) {
        engine::GameObject* systems{engine::GameObject::Create("Systems")};
        AddTextHandler(*systems);
        UIBuild::AddUIReference(systems);
        engine::GameObject& canvas{ShellWidgets::Canvas(scene, "Canvas", 0)};
        // The same flag chooses the device in SetUp, so layout and screen size belong together.
        page_ = &GuideScreen::Build(canvas, GuideScreen::Options{GetParam().phone});
    }
    void Frames(int n) {
        for (int i{0}; i < n; ++i) {
            host_->RunFrame();
        }
    }
    // A command may take many frames: advancing by one second keeps the driver busy until that
    // second has passed. The state is therefore settled when the answer is returned.
    nlohmann::json Send(const nlohmann::json& command) {
        host_->core().driver().Submit(command.dump());
        while (host_->core().driver().Busy()) {
            host_->RunFrame();
        }
        return answers_.back();
    }
    // Every call is a driver command of its own. Tests that compare several fields of one moment
    // keep a single answer and read them from it. The check for the clip key catches an answer
    // that does not come from the player.
    nlohmann::json Player() {
        auto state = Send({{"cmd", "state"}, {"path", kPage}});
        EXPECT_TRUE(state.is_object() && state.contains("clip")) << state.dump();
        return state;
    }
    void Tap(const std::string& path) {
        // Reading the flag with a default turns an answer without it into a plain failure that
        // shows the path and the answer.
        const auto answer = Send({{"cmd", "tap"}, {"path", std::string{kPage} + "/" + path}});
        EXPECT_EQ(answer.value("ok", false), true) << path << ": " << answer.dump();
    }
    // Runs frames until the player's own time passes `seconds`.
    void AdvanceTo(double seconds) {
        // Has no upper limit, so the clip must be playing and long enough to pass the given time.
        // It can end slightly later than asked, and callers read the time again.
        while (Player()["videoTime"].get<double>() < seconds) {
            Frames(1);
        }
    }
    // Without the environment variable the picture goes into the data folder and disappears with
    // it in TearDown. The layout is checked on every shot, and the path is returned for tests that
    // look at the pixels. A name such as phone-guide-DE-1-playing.png keeps profiles and languages
    // apart.
    fs::path Shot(const std::string& name) {
        const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
        const fs::path file{(kept != nullptr ? fs::path{kept} : dataDir_ / "shots") /
                            (std::string{GetParam().name} + "-guide-" + name + ".png")};
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(host_->core().SaveScreenshot(file));
        for (const auto& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\"";
        }
        return file;
    }
    VideoPlayerManager& Manager() { return *page_->player; }

    fs::path dataDir_;
    std::vector<nlohmann::json> answers_;
    std::unique_ptr<platform::HeadlessHost> host_;
    // Set by Build and owned by the scene, so it is valid only as long as the host lives.
    GuideScreenPage* page_{nullptr};
};

// The expected clips show two sets: Traditional and Simplified Chinese use set 1, and the other
// languages tried here use set 0.
TEST_P(GuideScreenTest, TheLanguagePicksTheClipSet) {
    static const struct {
        Language language;
        const char* guide2;
        const char* guide1;
    } cases[] = {
        {Language::EN, "set0_guide2.mp4", "set0_guide1.mp4"},    {Language::JP, "set0_guide2.mp4", "set0_guide1.mp4"},
        {Language::ZH_TW, "set1_guide2.mp4", "set1_guide1.mp4"}, {Language::CN, "set1_guide2.mp4", "set1_guide1.mp4"},
        {Language::DE, "set0_guide2.mp4", "set0_guide1.mp4"},
    };
    page_->Open();
    Frames(2);
    // The first showing plays the second guide.
    EXPECT_EQ(Player()["clip"], "set0_guide2.mp4");
    EXPECT_EQ(Player()["playing"], true);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        // A language change restarts the second guide in the new language's set.
        Tap("Guides/kelvaraGuide1Button");
        // Guide 1 is playing at this point, so finding guide 2 afterwards proves that the language
        // change itself switched the clip.
        TextHandler::instance()->SetLanguage(c.language);
        Frames(1);
        auto state = Player();
        EXPECT_EQ(state["clip"], c.guide2);
        EXPECT_EQ(state["videoLanguage"], static_cast<int>(c.language));
        // A time close to zero shows that the clip began anew and did not carry on from the old
        // position.
        EXPECT_LT(state["videoTime"].get<double>(), 0.2);
        Tap("Guides/kelvaraGuide1Button");
        EXPECT_EQ(Player()["clip"], c.guide1);
        Tap("Guides/kelvaraGuide2Button");
        EXPECT_EQ(Player()["clip"], c.guide2);
    }
}

// Measures the time from starting the clip to the replay button twice, once straight through and
// once with a pause of ten seconds. The difference must be the pause alone, which fails if the
// button's timer keeps running while the video is held.
TEST_P(GuideScreenTest, PausingDelaysTheReplayButtonByThePause) {
    page_->Open();
    Frames(2);
    const double length{Player()["clipLength"].get<double>()};
    ASSERT_NEAR(length, 4.0, 0.01);
    // Without a pause the replay button appears at the clip's end, after the overlay's fade.
    const auto replayAfter = [&](double pauseSeconds) {
        // Starting the guide again puts the clip back to its beginning, so the two measurements do
        // not affect each other.
        Tap("Guides/kelvaraGuide2Button");
        // Adds up only the time that is asked for below. Frames that a tap may use are not
        // counted, which the tolerances have to cover.
        double elapsed{0.0};
        if (pauseSeconds > 0.0) {
            Send({{"cmd", "advance"}, {"seconds", 1.0}});
            elapsed += 1.0;
            // The first tap brings up the controls, and the button can be pressed once their short
            // fade is over.
            Tap(kVideo);
            Send({{"cmd", "advance"}, {"seconds", 0.2}});
            elapsed += 0.2;
            Tap(kVideo + "/videoOptions/playbackOptions/playPauseButton");
            EXPECT_EQ(Player()["paused"], true);
            const double heldTime{Player()["videoTime"].get<double>()};
            Send({{"cmd", "advance"}, {"seconds", pauseSeconds}});
            elapsed += pauseSeconds;
            // Exact equality is intended: while paused, the position must not move at all.
            EXPECT_EQ(Player()["videoTime"].get<double>(), heldTime);
            EXPECT_EQ(Player()["replayShown"], false);
            Tap(kVideo + "/videoOptions/playbackOptions/playPauseButton");
            EXPECT_EQ(Player()["paused"], false);
        }
        // Each frame is counted as 1/45 of a second, which must agree with the host's frame
        // interval. The limit of 60 seconds ends the loop if the button never appears.
        const double step{1.0 / 45.0};
        while (!Player()["replayShown"].get<bool>() && elapsed < 60.0) {
            Frames(1);
            elapsed += step;
        }
        return elapsed;
    };
    const double plain{replayAfter(0.0)};
    // With a clip of 4.0 s and a fade of 0.1 s this expects about 4.1 s, and the paused run about
    // 14.1 s.
    EXPECT_NEAR(plain, length + 0.1, 0.15);
    const double paused{replayAfter(10.0)};
    EXPECT_NEAR(paused - plain, 10.0, 0.15);
}

TEST_P(GuideScreenTest, ASecondTapWithinTheCountRestartsIt) {
    page_->Open();
    Frames(2);
    // The clip's end, which hides the overlay too, stays far away.
    Manager().videoDuration = 60.0;
    Tap(kVideo);
    // The overlay fades to half opacity in 0.1 s, then the controls show for 3 s.
    Send({{"cmd", "advance"}, {"seconds", 0.2}});
    auto state = Player();
    EXPECT_EQ(state["controlsShown"], true);
    EXPECT_NEAR(state["overlayAlpha"].get<double>(), 0.5, 0.12);
    Send({{"cmd", "advance"}, {"seconds", 2.0}});
    // The fade took 0.1 s of the 2.2 s: 0.9 s of the count are left.
    EXPECT_NEAR(Player()["overlaySecondsLeft"].get<double>(), 0.9, 0.1);
    // A tap beside the controls (the driver's tap would press the play/pause button in the middle).
    Manager().TapVideoPlayer();
    Send({{"cmd", "advance"}, {"seconds", 2.0}});
    state = Player();
    // 4.2 s after the first tap, 2 s after the second: still shown, about 1 s left.
    EXPECT_EQ(state["controlsShown"], true);
    // The overlay is already visible at the second tap, so no fade is taken off this time: 3 s
    // less 2 s leaves 1.0 s.
    EXPECT_NEAR(state["overlaySecondsLeft"].get<double>(), 1.0, 0.1);
    // Slightly longer than the second that is left, so the count has ended and the overlay is gone
    // completely.
    Send({{"cmd", "advance"}, {"seconds", 1.2}});
    state = Player();
    EXPECT_EQ(state["controlsShown"], false);
    EXPECT_EQ(state["overlayAlpha"], 0.0);
}

TEST_P(GuideScreenTest, FullScreenAndBack) {
    page_->Open();
    Frames(2);
    Tap(kVideo);
    // Longer than the fade, so that the controls are ready to be pressed.
    Send({{"cmd", "advance"}, {"seconds", 0.2}});
    Tap(kVideo + "/videoOptions/playbackOptions/fullScreenButton");
    Frames(2);
    EXPECT_EQ(Player()["fullScreen"], true);
    // In full screen the picture is found under another parent, with the same controls below it,
    // so the way back needs this path.
    const std::string full{"fullScreenArea/fullScreenTransform/videoPlayerImage"};
    auto image = Send({{"cmd", "state"}, {"path", std::string{kPage} + "/" + full}});
    ASSERT_EQ(image["active"], true);
    EXPECT_EQ(Send({{"cmd", "state"}, {"path", std::string{kPage} + "/fullScreenBackdrop"}})["active"], true);
    Tap(full);
    Send({{"cmd", "advance"}, {"seconds", 0.2}});
    Tap(full + "/videoOptions/playbackOptions/fullScreenButton");
    Frames(2);
    EXPECT_EQ(Player()["fullScreen"], false);
    // The backdrop has to go too, or it would still cover the page after the return.
    EXPECT_EQ(Send({{"cmd", "state"}, {"path", std::string{kPage} + "/fullScreenBackdrop"}})["active"], false);
    EXPECT_EQ(Send({{"cmd", "state"},
                    {"path", std::string{kPage} + "/VideoArea/notFullScreenTransform/videoPlayerImage"}})["active"],
              true);
}

// The screenshot at a virtual time shows the clip's picture of that time, as ffmpeg's own tool decodes it.
TEST_P(GuideScreenTest, TheScreenshotShowsThePictureOfTheVirtualTime) {
    page_->Open();
    Frames(2);
    // Full screen shows the picture as large as the screen allows.
    Manager().FullScreenVideoPlayer();
    // The player is called directly and not tapped, so that no controls come up and lie over the
    // picture that is compared.
    Manager().ButtonPressKelvaraGuide1();
    AdvanceTo(2.55);
    const double seconds{Player()["videoTime"].get<double>()};
    // The clip has 12 pictures per second, counted from 0: at 2.56 s, 2.56 * 12 = 30.72 gives
    // picture 30. The time is read back from the player because AdvanceTo may overshoot.
    const int picture{static_cast<int>(std::floor(seconds * 12.0))};
    // Playing alone decodes nothing; only the screenshot needs a picture, and it must cost exactly
    // one.
    ASSERT_EQ(Player()["decodedPictures"], 0);
    const fs::path shot{Shot("frame")};
    EXPECT_EQ(Player()["decodedPictures"], 1);
    const fs::path expectedFile{dataDir_ / "expected.png"};
    // The comma inside eq(n,30) is escaped, as ffmpeg would otherwise take it as the start of
    // another filter. The paths stand in single quotes for the shell and so must not contain one.
    const std::string command{"ffmpeg -hide_banner -loglevel error -y -i '" +
                              (testsupport::AssetsDir() / "guides" / "set0_guide1.mp4").string() +
                              "' -vf \"select=eq(n\\," + std::to_string(picture) + ")\" -frames:v 1 '" +
                              expectedFile.string() + "'"};
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage screen{QImage{QString::fromStdString(shot.string())}.convertToFormat(QImage::Format_RGB32)};
    const QImage expected{QImage{QString::fromStdString(expectedFile.string())}.convertToFormat(QImage::Format_RGB32)};
    ASSERT_FALSE(screen.isNull());
    // The sampling below counts on 1280 by 720, which is 32 by 18 cells of 40 pixels.
    ASSERT_EQ(expected.width(), 1280);
    // The picture's box on the screen: as large as fits, 16:9, centred.
    const bool wide{screen.width() * 9 > screen.height() * 16};
    // A screen of 2400 by 1080 is wider than 16:9, as 21600 > 17280, so the box is 1920 by 1080
    // and starts 240 pixels from the left. At 1920 by 1200 the width decides, and the box starts
    // 60 pixels from the top.
    const int width{wide ? screen.height() * 16 / 9 : screen.width()};
    const int height{wide ? screen.height() : screen.width() * 9 / 16};
    const int left{(screen.width() - width) / 2};
    const int top{(screen.height() - height) / 2};
    // Compared in 32 x 18 cells, each cell's mean colour.
    double worst{0.0};
    // In each cell 12 columns and 6 rows are sampled, three pixels apart, which makes 72 points
    // per mean.
    for (int cy = 0; cy < 18; ++cy) {
        for (int cx = 0; cx < 32; ++cx) {
            double a[3]{};
            double b[3]{};
            int n{0};
            for (int y = 2; y < 18; y += 3) {
                for (int x = 2; x < 38; x += 3) {
                    // Positions become fractions of the clip's size, so one point can be looked up
                    // at any screen size. Column 640 is 0.5, which falls on 240 + 960 = 1200 on a
                    // screen 2400 wide.
                    const double fx{(cx * 40 + x) / 1280.0};
                    const double fy{(cy * 40 + y) / 720.0};
                    const QRgb s{
                        screen.pixel(left + static_cast<int>(fx * width), top + static_cast<int>(fy * height))};
                    const QRgb e{expected.pixel(cx * 40 + x, cy * 40 + y)};
                    a[0] += qRed(s);
                    a[1] += qGreen(s);
                    a[2] += qBlue(s);
                    b[0] += qRed(e);
                    b[1] += qGreen(e);
                    b[2] += qBlue(e);
                    ++n;
                }
            }
            for (int k = 0; k < 3; ++k) {
                // Keeps the largest difference of any cell and channel. Taking means first evens
                // out what scaling does to single pixels, while one wrong area is still enough to
                // fail.
                worst = std::max(worst, std::abs(a[k] - b[k]) / n);
            }
        }
    }
    EXPECT_LT(worst, 24.0) << "picture " << picture;
    // The bar along the bottom grows with the time: it ends near seconds / 4 of the width.
    const int barY{top + height - static_cast<int>(8.0 * height / 720.0)};
    int barEnd{0};
    for (int x = 0; x < width; ++x) {
        const QRgb p{screen.pixel(left + x, barY)};
        // Strong green with little red counts as the bar, and the last such column is taken as its
        // end.
        if (qGreen(p) > 150 && qRed(p) < 120) {
            barEnd = x;
        }
    }
    // The whole clip has 4 * 12 = 48 pictures, so picture 30 should end the bar at 31 / 48, about
    // 0.646. The tolerance of 0.02 is just below the 0.0208 that one picture adds.
    EXPECT_NEAR(barEnd / static_cast<double>(width), (picture + 1) / 48.0, 0.02);
}

// Takes three pictures per language and relies on the language change to restart the clip, so
// every pass begins at the same point.
TEST_P(GuideScreenTest, ScreensInFiveLanguages) {
    page_->Open();
    const struct {
        Language language;
        const char* code;
    } languages[] = {
        {Language::EN, "EN"}, {Language::DE, "DE"}, {Language::TH, "TH"}, {Language::JP, "JP"}, {Language::VN, "VN"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        TextHandler::instance()->SetLanguage(l.language);
        Send({{"cmd", "advance"}, {"seconds", 1.0}});
        Shot(std::string{l.code} + "-1-playing");
        Tap(kVideo);
        Send({{"cmd", "advance"}, {"seconds", 0.3}});
        Shot(std::string{l.code} + "-2-controls");
        // The clip ends while the overlay still counts: the replay button stays.
        Send({{"cmd", "advance"}, {"seconds", 5.0}});
        // By now 1.0 + 0.3 + 5.0 = 6.3 s have been advanced, well beyond a clip of four seconds.
        EXPECT_EQ(Player()["replayShown"], true);
        Shot(std::string{l.code} + "-3-replay");
    }
}

TEST_P(GuideScreenTest, AMissingClipLeavesTheScreenUsable) {
    // Replaced before the page is opened, because opening it already starts a guide.
    Manager().videoClipSet = {VideoClipSet{{"guides/missing.mp4"}}};
    page_->Open();
    Frames(2);
    // Guide 2 of a set that has one clip: nothing is taken; guide 1's clip is missing.
    Tap("Guides/kelvaraGuide1Button");
    // Lets the player try to load the clip before its state is read.
    Frames(2);
    auto state = Player();
    EXPECT_EQ(state["clipLoaded"], false);
    Shot("missing");
    // The replay button still comes: the clip is 0 s long.
    Send({{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(Player()["replayShown"], true);
    // The set still has no second clip, so this tap must do no harm, and the back button must work
    // after it.
    Tap("Guides/kelvaraGuide2Button");
    Tap("TitleBar/guideBackButton");
    // Gives the page time to close, about 0.44 s at 45 frames per second.
    Frames(20);
    EXPECT_EQ(Player()["pageShown"], false);
}

// The generator turns the profile's name into the end of the test's name, as in
// Profiles/GuideScreenTest.FullScreenAndBack/phone, so a single profile can be chosen with a
// filter.
INSTANTIATE_TEST_SUITE_P(Profiles, GuideScreenTest, ::testing::Values(Profile{"tablet", false}, Profile{"phone", true}),
                         [](const auto& param) { return std::string{param.param.name}; });

}  // namespace

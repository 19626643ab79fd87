// The guide page in the running app, on tablet and phone: opened from the devices page's title bar, it plays the
// second guide of the language's set, switches guides, shows the controls after a tap and the replay button at the
// clip's end, and goes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

constexpr const char* kOpenGuide{"Canvas/devicesPage/TitleBar/openGuideButton"};
constexpr const char* kGuidePage{"Canvas/guidePage"};
constexpr const char* kGuide1{"Canvas/guidePage/Guides/kelvaraGuide1Button"};
constexpr const char* kVideo{"Canvas/guidePage/VideoArea/notFullScreenTransform/videoPlayerImage"};
constexpr const char* kBack{"Canvas/guidePage/TitleBar/guideBackButton"};

class GuideJourneyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GuideJourneyTest, OpenPlaySwitchAndBack) {
    testsupport::TempDir dir;
    DevicesApp app{dir.path(), DevicesApp::Options::On(GetParam())};
    ASSERT_TRUE(app.started());
    app.OpenDevicesPage();
    app.Tap(kOpenGuide);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kGuidePage).value("pageShown", false); }, 3.0));
    auto page = app.State(kGuidePage);
    EXPECT_EQ(page.value("clip", ""), "set0_guide2.mp4");
    EXPECT_TRUE(page.value("playing", false));
    EXPECT_NEAR(page.value("clipLength", 0.0), 4.0, 0.01);

    app.Tap(kGuide1);
    EXPECT_EQ(app.State(kGuidePage).value("clip", ""), "set0_guide1.mp4");
    app.Tap(kVideo);
    app.Advance(0.3);
    EXPECT_TRUE(app.State(kGuidePage).value("controlsShown", false));
    EXPECT_EQ(app.LayoutIssues(), "");
    app.Screenshot((dir.path() / "guide.png").string());
    // The picture was decoded for the screenshot only.
    EXPECT_GE(app.State(kGuidePage).value("decodedPictures", 0), 1);
    app.Advance(4.5);
    EXPECT_TRUE(app.State(kGuidePage).value("replayShown", false));

    app.Tap(kBack);
    ASSERT_TRUE(app.AdvanceUntil([&] { return !app.State(kGuidePage).value("pageShown", true); }, 3.0));
    EXPECT_TRUE(app.Active(kDevicesPage));
    EXPECT_FALSE(app.State(kGuidePage).value("playing", true));
}

INSTANTIATE_TEST_SUITE_P(Profiles, GuideJourneyTest, ::testing::Values("tablet", "phone"));

}  // namespace
}  // namespace e2e

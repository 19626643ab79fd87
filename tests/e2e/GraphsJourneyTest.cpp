// The graphs screen of the whole app through the driver on the virtual clock: opened over the dashboard of a
// connected band it takes the band's data, and once closed the dashboard's traces move again and its session
// file gets its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/DashboardApp.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace e2e {
namespace {

using nlohmann::json;

constexpr const char* kLive{"Canvas/DashboardPanel/TitleBar/liveFeedButton"};

// The newest session file's line count (0 when there is none).
long SessionLines(const std::filesystem::path& dataDir) {
    std::filesystem::path newest;
    const std::filesystem::path folder{dataDir / "Sessions"};
    if (!std::filesystem::exists(folder)) {
        return 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator{folder}) {
        if (entry.path().filename().string().ends_with("_Session.csv") &&
            (newest.empty() || entry.path().filename() > newest.filename())) {
            newest = entry.path();
        }
    }
    const std::string text{testsupport::ReadFile(newest)};
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

class GraphsJourneyTest : public ::testing::Test {
protected:
    testsupport::TempDir data_;
};

TEST_F(GraphsJourneyTest, AVisitToTheGraphsLeavesTheDashboardAndItsSessionsWorking) {
    const std::filesystem::path dir{data_.path() / "app"};
    DevicesApp app{dir};
    ASSERT_TRUE(app.started());
    OpenDashboard(app, kFirstGeneration);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kDashboard).value("liveFeedIsOn", false); }, 2.0));
    app.Tap(kLive);  // the first session ends
    ASSERT_FALSE(app.State(kDashboard).value("liveFeedIsOn", true));

    ASSERT_TRUE(app.Call(json{{"cmd", "graphs.open"}}).value("ok", false));
    app.Advance(3.0);
    json graphs = app.Call(json{{"cmd", "graphs.state"}});
    ASSERT_TRUE(graphs.value("connected", false)) << graphs.dump();
    EXPECT_EQ(graphs["raw"][0]["vertices"], 4000);
    EXPECT_NE(graphs["raw"][2]["newest"].get<double>(), 0.0) << "the third channel's block is drawn";
    app.Tap("Canvas/graphsScreen/Tabs/bandsTab");
    graphs = app.Call(json{{"cmd", "graphs.state"}});
    double bands{0.0};
    for (const auto& band : graphs["bands"]) {
        bands += band["newest"].get<double>();
    }
    EXPECT_NEAR(bands, 1.0, 1e-3) << "the third channel's relative band powers";
    EXPECT_EQ(app.LayoutIssues(), "");
    app.Tap("Canvas/graphsScreen/TitleBar/backBtn");
    EXPECT_FALSE(app.Active("Canvas/graphsScreen"));

    // The dashboard again: a new session, its traces moving and its rows written.
    const int drawn{app.State(Cell("EEGPanel")).value("blocksDrawn", 0)};
    const long linesBefore{SessionLines(dir)};
    app.Tap(kLive);
    ASSERT_TRUE(app.State(kDashboard).value("liveFeedIsOn", false));
    app.Advance(4.0);
    EXPECT_GE(app.State(Cell("EEGPanel")).value("blocksDrawn", 0), drawn + 3);
    const long lines{SessionLines(dir)};
    EXPECT_GE(lines, 3) << "a header and rows";
    EXPECT_NE(lines, linesBefore);
}

}  // namespace
}  // namespace e2e

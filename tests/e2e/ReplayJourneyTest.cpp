// A recorded session played again as a band of its own, with the app as a separate process on the virtual clock:
// a session recorded through the real dashboard is replayed from the sessions page, and the dashboard draws the
// same traces at the same seconds of the session as when it was recorded; the driver's sim.replay plays a session
// faster with sim.speed, once, and the band then leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/DashboardApp.h"
#include "tests/e2e/RecorderApp.h"
#include "tests/support/EngineTest.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kOpenSessions{"Canvas/devicesPage/TitleBar/openSessionsButton"};
constexpr const char* kSessionsPage{"Canvas/sessionsPage"};
constexpr const char* kReplay{"Canvas/sessionsPage/sessionDetails/Inner/Buttons/replayButton"};
constexpr int kRecordedSeconds{20};
// The replay's processing starts afresh with the session's first row, the recording's had run since the band
// connected: the filters' start has faded by the third row.
constexpr int kSettleRows{2};

json RawPanel(DevicesApp& app) { return app.State(Cell("EEGPanel")); }

// The newest point of each trace in the frame the next block arrives in, which is that block's last sample
// (between blocks the traces scroll on with mid-line points), and the panel's count of blocks then.
struct Block {
    int drawn{0};
    std::vector<double> traces;
};

Block NextBlock(DevicesApp& app) {
    const int before{RawPanel(app).value("blocksDrawn", 0)};
    for (int frame = 0; frame < 200; ++frame) {
        app.Call(json{{"cmd", "frames"}, {"count", 1}});
        const json panel = RawPanel(app);
        if (panel.value("blocksDrawn", 0) > before) {
            Block block{panel.value("blocksDrawn", 0), {}};
            for (const json& value : panel["traces"]) {
                block.traces.push_back(value.is_number() ? value.get<double>() : -1.0);
            }
            return block;
        }
    }
    return Block{before, {}};
}

// Records a session of kRecordedSeconds blocks from the first-generation band; answers the traces drawn with each
// raw row, by the row's number, and the session's stamp.
std::string RecordSession(DevicesApp& app, std::map<int, std::vector<double>>& traces) {
    OpenDashboard(app);
    const std::string session{Recorder(app).value("currentFileHandled", "")};
    for (int second = 0; second < kRecordedSeconds; ++second) {
        Block block{NextBlock(app)};
        traces.emplace(Recorder(app).value("raweegRecordedDataCount", -1), std::move(block.traces));
    }
    EndSession(app);
    const std::string name{fs::path{session}.filename().string()};
    return name.substr(0, name.find('_'));
}

void LeaveDashboard(DevicesApp& app) {
    app.Tap(kDashboardBack);
    app.Advance(0.5);
    if (app.PopUpText()) {
        app.Tap(kPopUpYes);
    }
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kDevicesPage).value("pageShown", false); }, 3.0));
}

std::string Log(DevicesApp& app) {
    std::string lines;
    const std::string all{app.Stderr()};
    std::size_t start{0};
    while (start < all.size()) {
        std::size_t end{all.find('\n', start)};
        end = end == std::string::npos ? all.size() : end;
        const std::string line{all.substr(start, end - start)};
        if (line.find("onnect") != std::string::npos || line.find("eplay") != std::string::npos ||
            line.find("Sessions") != std::string::npos || line.find("mcuid") != std::string::npos) {
            lines += line + "\n";
        }
        start = end + 1;
    }
    return lines.size() > 6000 ? lines.substr(lines.size() - 6000) : lines;
}

// The sessions page's "Replay" of the newest session, on to the dashboard with its live feed on.
void ReplayFromSessionsPage(DevicesApp& app, const std::string& stamp) {
    app.Advance(1.0);  // the devices page takes taps once it has come back
    app.Tap(kOpenSessions);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kSessionsPage).value("pageShown", false); }, 2.0))
        << app.State(kOpenSessions).dump() << app.State(kSessionsPage).dump() << app.PopUpText().value_or("");
    EXPECT_EQ(app.State(kSessionsPage).value("selected", ""), stamp);
    ASSERT_TRUE(app.Active(kReplay)) << "a session with raw EEG can be replayed";
    app.Tap(kReplay);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kDashboard).value("liveFeedIsOn", false); }, 20.0))
        << app.Headband().dump() << Log(app);
    EXPECT_FALSE(app.Active(kSessionsPage));
}

TEST(ReplayJourneyTest, TheSessionsPageReplaysASessionWithTheTracesItWasRecordedWith) {
    const testsupport::TempDir temp;
    const fs::path data{temp.path() / "data"};
    RecordRawEEG(data);
    DevicesApp app{data, DevicesApp::Options::On("tablet")};
    ASSERT_TRUE(app.started());
    std::map<int, std::vector<double>> recorded;
    const std::string stamp{RecordSession(app, recorded)};
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(recorded.size(), static_cast<std::size_t>(kRecordedSeconds - 2));
    ASSERT_NO_FATAL_FAILURE(LeaveDashboard(app));

    ASSERT_NO_FATAL_FAILURE(ReplayFromSessionsPage(app, stamp));
    const json headband = app.Headband();
    EXPECT_TRUE(headband.value("replay", false)) << headband.dump();
    EXPECT_EQ(headband.value("connected", ""), "5E:" + stamp.substr(4, 2) + ":" + stamp.substr(6, 2) + ":" +
                                                   stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" +
                                                   stamp.substr(13, 2) + "_TALVIK");

    EXPECT_EQ(app.StoredDevices().dump().find("5E:"), std::string::npos) << "a replay is not stored as a headband";
    // The panel's count of blocks goes on from the recording's; the replay's first row is the next one.
    const int before{RawPanel(app).value("blocksDrawn", 0)};
    int compared{0};
    double spread{0.0};  // the traces' distance from the mid-line: they hold a signal, not the scrolling filler
    for (int second = 0; second < kRecordedSeconds; ++second) {
        const Block now{NextBlock(app)};
        const int row{now.drawn - before};
        const auto was{recorded.find(row)};
        if (row <= kSettleRows || was == recorded.end()) {
            continue;
        }
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_EQ(now.traces.size(), 4U);
        ASSERT_EQ(was->second.size(), 4U);
        for (std::size_t trace = 0; trace < now.traces.size(); ++trace) {
            EXPECT_NEAR(now.traces[trace], was->second[trace], 1e-3) << "trace " << trace;
            spread = std::max(spread, std::abs(now.traces[trace] - 0.5));
        }
        ++compared;
    }
    EXPECT_GE(compared, kRecordedSeconds - kSettleRows - 1);
    EXPECT_GT(spread, 0.05);
    // The replay's live feed records nothing: the folder holds the one session it plays.
    int sessions{0};
    for (const auto& entry : fs::directory_iterator{data / "Sessions"}) {
        sessions += entry.path().filename().string().ends_with("_Session.csv") ? 1 : 0;
    }
    EXPECT_EQ(sessions, 1);
}

TEST(ReplayJourneyTest, AReplayPlaysOnceAtTheSpeedItIsGivenAndTheBandThenLeaves) {
    const testsupport::TempDir temp;
    const fs::path data{temp.path() / "data"};
    RecordRawEEG(data);
    DevicesApp app{data, DevicesApp::Options::On("phone")};
    ASSERT_TRUE(app.started());
    std::map<int, std::vector<double>> recorded;
    const std::string stamp{RecordSession(app, recorded)};
    ASSERT_FALSE(HasFatalFailure());
    const int rows{recorded.rbegin()->first};
    ASSERT_NO_FATAL_FAILURE(LeaveDashboard(app));

    static const struct {
        const char* name;
        json command;
    } refused[]{
        {"no such session", json{{"cmd", "sim.replay"}, {"stamp", "20000101T000000"}}},
        {"neither stamp nor files", json{{"cmd", "sim.replay"}}},
        {"a file that is no raw EEG", json{{"cmd", "sim.replay"}, {"files", {(data / "prefs.txt").string()}}}},
        {"a third generation", json{{"cmd", "sim.replay"}, {"stamp", stamp}, {"generation", 3}}},
        {"speed zero", json{{"cmd", "sim.speed"}, {"factor", 0}}},
        {"speed without factor", json{{"cmd", "sim.speed"}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const json answer = app.Call(c.command);
        EXPECT_EQ(answer["ok"], false) << answer.dump();
    }

    ASSERT_NO_FATAL_FAILURE(ReplayFromSessionsPage(app, stamp));
    ASSERT_EQ(app.Call(json{{"cmd", "sim.speed"}, {"factor", 4}})["ok"], true);
    const int before{RawPanel(app).value("blocksDrawn", 0)};
    app.Advance(2.0);
    const int inTwoSeconds{RawPanel(app).value("blocksDrawn", 0) - before};
    EXPECT_GE(inTwoSeconds, 7) << "four rows a second";
    EXPECT_LE(inTwoSeconds, 9);
    // Played once: the band leaves at the end of the session instead of starting it again.
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.Headband().value("connected", "x").empty(); },
                                 static_cast<double>(rows) / 4.0 + 3.0))
        << app.Headband().dump();
    EXPECT_EQ(RawPanel(app).value("blocksDrawn", 0) - before, rows);
    EXPECT_FALSE(app.State(kDashboard).value("liveFeedIsOn", true));
}

}  // namespace
}  // namespace e2e

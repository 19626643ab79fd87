// The sessions page in the running app, on tablet and phone: opened from the devices page's title bar, it lists
// the sessions of the data folder newest first (one damaged, one without raw EEG), exports one as EDF+ beside its
// files, fits the screen, and goes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/DevicesApp.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ReadFile.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kOpenSessions{"Canvas/devicesPage/TitleBar/openSessionsButton"};
constexpr const char* kSessionsPage{"Canvas/sessionsPage"};
constexpr const char* kExport{"Canvas/sessionsPage/sessionDetails/Inner/Buttons/exportEdfButton"};
constexpr const char* kBack{"Canvas/sessionsPage/TitleBar/sessionsBackButton"};
constexpr const char* kCardPath{"/Canvas/sessionsPage/SessionList/Viewport/sessionListParent/SessionCard_"};

std::string Time(int second) {
    char text[16];
    std::snprintf(text, sizeof text, "00:00:%02d.0", second);
    return text;
}

// A session of `rows` blocks in the recorder's format, with its summary and, when asked, its raw EEG file.
void WriteSession(const fs::path& folder, const std::string& stamp, int rows, bool raw) {
    std::ofstream session{folder / (stamp + "_Session.csv"), std::ios::binary};
    session << "Date: 2026-12-" << stamp.substr(6, 2) << "\nTime Started: 09:30:00.0\nTime Ended: 09:31:00.0\n"
            << "Time of first data: 09:30:01.0\nTime of last data: 09:30:0" << rows << ".0\nDuration: " << Time(rows)
            << "\n\nAverage Attention: 0.52\nAverage Relaxation: 0.31\nAverage Mental Workload: 0.67\n"
            << "Average Delta: 41.50\nAverage Theta: 22.25\nAverage Alpha: 13.00\nAverage Beta: 7.75\n"
            << "Average Gamma: 3.50\n\nEEG Values:\n"
            << "Time,Attention,Relaxation,Mental Workload,Delta Right,Theta Right,Alpha Right,Beta Right,Gamma Right,"
               "Delta Center-Right,Theta Center-Right,Alpha Center-Right,Beta Center-Right,Gamma Center-Right,"
               "Delta Center-Left,Theta Center-Left,Alpha Center-Left,Beta Center-Left,Gamma Center-Left,Delta Left,"
               "Theta Left,Alpha Left,Beta Left,Gamma Left\n";
    for (int r = 1; r <= rows; ++r) {
        session << Time(r) << ",0.5" << r << ",0.30,0.60";
        for (int i = 0; i < 20; ++i) {
            session << "," << 10 + i << ".25";
        }
        session << "\n";
    }
    if (raw) {
        std::ofstream eeg{folder / (stamp + "_RawEEG.csv"), std::ios::binary};
        eeg << "Time,EEG data (1 = 0.61microvolt)\n";
        for (int r = 1; r <= rows; ++r) {
            eeg << Time(r);
            for (int i = 0; i < 1000; ++i) {
                eeg << "," << (i % 250) - 125 + r;
            }
            eeg << "\n";
        }
    }
}

class SessionsJourneyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SessionsJourneyTest, ListExportAndBack) {
    testsupport::TempDir dir;
    const fs::path sessions = dir.path() / "Sessions";
    fs::create_directories(sessions);
    WriteSession(sessions, "20261223T093000", 4, true);
    WriteSession(sessions, "20261224T093000", 3, false);
    std::ofstream{sessions / "20261225T093000_Session.csv"} << "Date: 2026-12-25\nbroken\n";
    std::ofstream{sessions / "readme.txt"} << "not a session";

    DevicesApp app{dir.path(), DevicesApp::Options::On(GetParam())};
    ASSERT_TRUE(app.started());
    app.OpenDevicesPage();
    app.Tap(kOpenSessions);
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.State(kSessionsPage).value("pageShown", false); }, 3.0));
    app.Advance(1.0);
    const std::string prefix = std::string{app.phone() ? "main_mobile" : "main"} + kCardPath;
    const json cards = app.Call(json{{"cmd", "find"}, {"component", "SessionsScreenCard"}})["paths"];
    ASSERT_EQ(cards, json::array({prefix + "20261225T093000", prefix + "20261224T093000", prefix + "20261223T093000"}));
    EXPECT_EQ(app.State(cards[0]).value("status", ""), "damaged");
    EXPECT_FALSE(app.State(cards[1]).value("rawEEG", true));
    EXPECT_EQ(app.LayoutIssues(), "");
    app.Screenshot((dir.path() / "sessions.png").string());

    app.Tap(cards[2]);
    EXPECT_EQ(app.State(kSessionsPage).value("selected", ""), "20261223T093000");
    const std::string before = testsupport::ReadFile(sessions / "20261223T093000_RawEEG.csv");
    app.Tap(kExport);
    // The export runs on a thread in real time while the app runs on the virtual clock: allow it many frames.
    ASSERT_TRUE(app.AdvanceUntil([&] { return !app.State(kSessionsPage).value("exporting", true); }, 120.0));
    const json page = app.State(kSessionsPage);
    EXPECT_TRUE(page.value("lastExportSucceeded", false)) << page.dump();
    EXPECT_TRUE(fs::is_regular_file(sessions / "20261223T093000.edf"));
    EXPECT_EQ(testsupport::ReadFile(sessions / "20261223T093000_RawEEG.csv"), before);
    EXPECT_TRUE(app.State(cards[2]).value("edf", false));
    // The export ends on its own thread: the page shows its outcome in the frame it takes it, and the pop-up's
    // button answers once the pop-up has finished appearing.
    ASSERT_TRUE(app.AdvanceUntil([&] { return app.PopUpText().has_value(); }, 3.0));
    EXPECT_EQ(*app.PopUpText(), "The EDF+ file has been saved beside the session's files.");
    app.Advance(1.0);
    app.Tap(kPopUpOk);
    ASSERT_TRUE(app.AdvanceUntil([&] { return !app.PopUpText().has_value(); }, 3.0));

    app.Tap(kBack);
    ASSERT_TRUE(app.AdvanceUntil([&] { return !app.State(kSessionsPage).value("pageShown", true); }, 3.0));
    EXPECT_TRUE(app.Active(kDevicesPage));
}

INSTANTIATE_TEST_SUITE_P(Profiles, SessionsJourneyTest, ::testing::Values("tablet", "phone"));

}  // namespace
}  // namespace e2e

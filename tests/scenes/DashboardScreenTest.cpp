// Pictures of the dashboard of a second-generation band in five languages that run long, tall or in other
// scripts, on tablet and phone: the grid, each panel zoomed, the statistics, calibration and help pages. Every one
// of them fits its screen. The app runs from its first scene in-process, so the language changes in place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/automation/LayoutCheck.h"
#include "localization/TextHandler.h"
#include "tests/scenes/ShellHostFixture.h"

namespace {

using nlohmann::json;
using shelltest::ShellHostTest;

// Used in two ways: added to kScanned it names the band's card in the scanned list, and on its own
// it is the address in the sim.impedance command.
constexpr const char* kBand{"C4:64:E3:5A:10:02_TALVIK"};
constexpr const char* kDashboard{"Canvas/DashboardPanel"};
// Ends in a slash so that a cell's name can be added directly, as kScanned ends in an underscore
// for the band.
constexpr const char* kGrid{"Canvas/DashboardPanel/Pages/EEGPage/Grid/"};
constexpr const char* kPage2{"Canvas/KelvaraAddDevice/addNewDevicePage/page2"};
constexpr const char* kScanned{
    "Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/ListArea/scannedDeviceListParent/DeviceButton_"};

class DashboardScreenTest : public ShellHostTest {
protected:
    // A state without the "active" key counts as inactive, so a wait built on this goes on polling
    // instead of throwing.
    bool Active(const std::string& path) { return State(path).value("active", false); }
    // Checks first and advances afterwards, so a condition that already holds costs no time. With
    // 3.0 seconds it checks at 0, 0.25 and so on up to 2.75.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (double waited = 0.0; waited < seconds; waited += 0.25) {
            if (done()) {
                return true;
            }
            Advance(0.25);
        }
        // The loop ends on an advance, so this last check covers the full time: the one at 3.0 in
        // the same example.
        return done();
    }
    // A failed assertion leaves only this helper. Callers go on until an assertion of their own
    // fails or they look for fatal failures.
    void Tap(const std::string& path) {
        ASSERT_EQ(Send(json{{"cmd", "tap"}, {"path", path}}).value("ok", false), true) << path;
    }

    // From the start screen through pairing and the fit check to the live dashboard.
    void OpenDashboard() {
        // A start button that is active while the loading overlay still shows does not count yet.
        ASSERT_TRUE(
            Until([&] { return Active("Canvas/StartButton") && !Active("LoadingCanvas/LoadingOverlay"); }, 5.0));
        Tap("Canvas/StartButton");
        ASSERT_TRUE(Until([&] { return State("Canvas/devicesPage").value("pageShown", false); }, 3.0));
        Advance(0.5);
        Tap("Canvas/devicesPage/AddPanel/AddCard/addNewKelvaraBtn1");
        ASSERT_TRUE(Until(
            [&] {
                return State("Canvas/KelvaraAddDevice/addNewDevicePage/page1/Search/searchStatus")
                           .value("status", "") == "KelvaraDetected";
            },
            6.0));
        Advance(1.2);  // the scanned list's pass after the search
        ASSERT_TRUE(Until([&] { return Active(std::string{kScanned} + kBand); }, 3.0));
        Tap(std::string{kScanned} + kBand);
        ASSERT_TRUE(Until([&] { return Active(std::string{kPage2} + "/ac_nextButton"); }, 20.0));
        Tap(std::string{kPage2} + "/ac_nextButton");
        ASSERT_TRUE(
            Until([&] { return Active("Canvas/SignalQualityCheck/sensorContactCheckPanel/nextButton"); }, 15.0));
        Tap("Canvas/SignalQualityCheck/sensorContactCheckPanel/nextButton");
        // The band gets four equal readings of 120000 ohms once the contact stage is left and
        // before the wait for the done button.
        Send(json{{"cmd", "sim.impedance"}, {"address", kBand}, {"ohms", {120000.0, 120000.0, 120000.0, 120000.0}}});
        ASSERT_TRUE(
            Until([&] { return Active("Canvas/SignalQualityCheck/signalQualityCheckPanel/doneButton"); }, 20.0));
        Tap("Canvas/SignalQualityCheck/signalQualityCheckPanel/doneButton");
        ASSERT_TRUE(Until([&] { return State(kDashboard).value("liveFeedIsOn", false); }, 5.0));
        // With the feed on, three more seconds run so that the dashboard has been live for a while
        // before the first picture.
        Advance(3.0);
    }

    // Lets the last change settle, saves the picture, then reports layout issues without stopping,
    // so one run lists each misfit. A name such as "en-tablet-grid" becomes
    // dashboard-en-tablet-grid.png.
    void Shot(const std::string& name) {
        Advance(0.6);
        const char* kept{std::getenv("KELVARA_SCREENSHOTS_DIR")};
        // Without the variable the pictures go into the data folder, which the test deletes before
        // each profile, so tablet pictures are then gone once the phone's turn starts.
        const std::filesystem::path file{(kept != nullptr ? std::filesystem::path{kept} : dataDir_ / "shots") /
                                         ("dashboard-" + name + ".png")};
        std::filesystem::create_directories(file.parent_path());
        ASSERT_EQ(Send(json{{"cmd", "screenshot"}, {"file", file.string()}}).value("ok", false), true);
        for (const auto& issue : engine::LayoutCheck::Run()) {
            ADD_FAILURE() << name << ": " << issue.path << " " << issue.reason << " \"" << issue.text << "\" needs "
                          << issue.neededWidth << "x" << issue.neededHeight << " in " << issue.rect.width << "x"
                          << issue.rect.height;
        }
    }
};

// Takes eight pictures per language: the grid, four zoomed panels, statistics, calibration and
// help. Five languages on two profiles make 80. One running app serves the languages of a profile,
// so each round has to end on the plain grid where the next one begins.
TEST_F(DashboardScreenTest, EveryPageFitsInLongAndTallLanguagesOnTabletAndPhone) {
    static const struct {
        Language language;
        const char* name;
    } languages[]{
        {Language::EN, "en"}, {Language::DE, "de"}, {Language::TH, "th"}, {Language::JP, "jp"}, {Language::VN, "vn"}};
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        // Each profile pairs the band in a data folder of its own (a saved band would connect by itself).
        host_.reset();
        // Follows the reset of the host, so the folder is not deleted under a running app.
        std::filesystem::remove_all(dataDir_);
        Open(phone ? platform::DeviceProfile::Phone() : platform::DeviceProfile::Tablet());
        // Assertions inside OpenDashboard return only from it; this wrapper ends the test when one
        // of them fails.
        ASSERT_NO_FATAL_FAILURE(OpenDashboard());
        for (const auto& l : languages) {
            SCOPED_TRACE(l.name);
            TextHandler::instance()->SetLanguage(l.language);
            const std::string prefix{std::string{l.name} + "-" + (phone ? "phone" : "tablet") + "-"};
            Shot(prefix + "grid");
            for (const char* cell : {"EEGPanel", "FrequencyBandsPanel", "MentalStatesPanel", "OtherInfoPanel"}) {
                Tap(kGrid + std::string{cell});
                Advance(0.5);
                // Tap proves only that the driver accepted the command. This confirms that the
                // panel really fills the page before its picture is taken.
                ASSERT_TRUE(State(kGrid + std::string{cell}).value("fullSize", false));
                Shot(prefix + cell);
                // Back to the grid, so that the next cell is tapped from the same state as the
                // first.
                Tap("Canvas/DashboardPanel/TitleBar/zoomOutBtn");
                Advance(0.5);
            }
            Tap("Canvas/DashboardPanel/TitleBar/statisticsButton");
            Shot(prefix + "statistics");
            Tap("Canvas/DashboardPanel/Pages/EEGPage/StatisticsPage/closeStatisticsButton");
            Tap("Canvas/DashboardPanel/TabRail/calibrationToggle");
            // Confirms the change of tab, so the picture cannot show the EEG page under the
            // calibration name.
            ASSERT_EQ(State(kDashboard).value("pageName", ""), "CalibrationPage");
            Shot(prefix + "calibration");
            // Help is opened from the EEG page, which is also where the next language has to
            // start.
            Tap("Canvas/DashboardPanel/TabRail/eegToggle");
            Tap("Canvas/DashboardPanel/TitleBar/openHelpButton");
            Shot(prefix + "help");
            Tap("Canvas/DashboardPanel/DashboardHelp/Card/closeHelpButton");
            Advance(0.5);
        }
    }
}

}  // namespace

#pragma once

// The dashboard of the whole app, driven through the driver on the virtual clock: the way in from a saved
// card's "Open dashboard", the paths of its parts and the state the driver gives of them.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/DevicesApp.h"

namespace e2e {

constexpr const char* kDashboard{"Canvas/DashboardPanel"};
constexpr const char* kDashboardBack{"Canvas/DashboardPanel/TitleBar/backToKVConnectionBtn"};
constexpr const char* kDashboardZoomOut{"Canvas/DashboardPanel/TitleBar/zoomOutBtn"};
constexpr const char* kLiveButton{"Canvas/DashboardPanel/TitleBar/liveFeedButton"};
constexpr const char* kLiveOn{"Canvas/DashboardPanel/TitleBar/liveFeedButton/livefeedIsOnUI"};
constexpr const char* kElapsed{"Canvas/DashboardPanel/TitleBar/elapsedTimeUI"};
constexpr const char* kStatisticsButton{"Canvas/DashboardPanel/TitleBar/statisticsButton"};
constexpr const char* kEEGTab{"Canvas/DashboardPanel/TabRail/eegToggle"};
constexpr const char* kCalibrationTab{"Canvas/DashboardPanel/TabRail/calibrationToggle"};
constexpr const char* kGrid{"Canvas/DashboardPanel/Pages/EEGPage/Grid"};
constexpr const char* kStatisticsPage{"Canvas/DashboardPanel/Pages/EEGPage/StatisticsPage"};
constexpr const char* kCalibrationPage{"Canvas/DashboardPanel/Pages/CalibrationPage"};
constexpr const char* kStartedToast{"Canvas/sessionStartedToast"};
constexpr const char* kStoppedToast{"Canvas/sessionStoppedToast"};
// The grid's cells, as the layers of their curves are named.
constexpr const char* kCells[]{"EEGPanel", "FrequencyBandsPanel", "MentalStatesPanel", "OtherInfoPanel"};

inline std::string Cell(const std::string& name) { return std::string{kGrid} + "/" + name; }

// Pairs and saves a band, then opens the dashboard: from the expanded card for a first-generation band, at the
// end of the fit check for a second-generation one (whose page after pairing goes on to the check).
void OpenDashboard(DevicesApp& app, const std::string& address);

}  // namespace e2e

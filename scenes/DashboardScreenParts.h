#pragma once

// The building steps the dashboard's builders share. Main thread, inside a scene build.

#include "engine/core/GameObject.h"
#include "scenes/DevicesScreenParts.h"

class DashboardPanel;
class OtherInfoPanelScript;
class StatisticsPanel;

namespace dashboardscreen {

// The device information into its cell.
OtherInfoPanelScript& BuildInfoPanel(engine::GameObject& cell, const DevicesLook& look);
// The statistics page over the grid, hidden; `button` opens it.
StatisticsPanel& BuildStatisticsPage(engine::GameObject& page, engine::GameObject& button, const DevicesLook& look);
// A help card over the dashboard, hidden.
engine::GameObject& BuildHelpCard(engine::GameObject& root, const DevicesLook& look);

}  // namespace dashboardscreen

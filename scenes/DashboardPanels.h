#pragma once

// The dashboard's three curve panels, each built into a cell of the dashboard's grid: the raw EEG traces with
// their channel labels, scale marks, time axis, impedance toggle and readings, heart rate and SpO2; the band
// powers with the channel selector, the five band toggles, the curves and their smoothed twins; the mental-state
// curves with their legend and current values. The curves sit on the panel's own render layer, so the dashboard
// can stop drawing them while another panel is zoomed. The panels read the live feed from the dashboard
// (DashboardPanel::instance) and their zoom from the cell's ScaleWindow, whenever they are asked. Built inside a
// scene builder; main thread only.

#include "engine/core/GameObject.h"

class RawEEGPanel2;
class FrequencyBandPanel;
class MentalStatePanel;

namespace DashboardPanels {

struct Options {
    // The phone's larger type and touch targets.
    bool phone{false};
};

// The render layers of the panels' curves.
inline constexpr const char* kEEGLinesLayer{"EEGPanelLines"};
inline constexpr const char* kFrequencyBandLinesLayer{"FrequencyBandsPanelLines"};
inline constexpr const char* kMentalStateLinesLayer{"MentalStatesPanelLines"};

// Each fills `cell` (a RectTransform object the grid made and named "EEGPanel", "FrequencyBandPanel" or
// "MentalStatePanel") with the panel's title, its curves on their render layer, legends and readouts, and
// returns the panel component (on `cell`).
RawEEGPanel2& BuildRawEEGPanel(engine::GameObject& cell, const Options& options);
FrequencyBandPanel& BuildFrequencyBandPanel(engine::GameObject& cell, const Options& options);
MentalStatePanel& BuildMentalStatePanel(engine::GameObject& cell, const Options& options);

}  // namespace DashboardPanels

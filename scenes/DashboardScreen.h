#pragma once

// The dashboard of the main scenes: the title bar (back or zoom-out, the title, the live-feed button with its
// LIVE / OFF mark, the elapsed time, statistics and help), the tab rail (EEG and Calibration; a bottom tab bar on
// the phone), the EEG page with its 2 x 2 grid of zoomable panels (raw EEG, frequency bands, mental state and the
// device information) and the statistics page over it, the calibration page, the toasts and the input blocker of
// the zoom, laid out for the device profile. Everything starts hidden; the devices page opens it. Built inside a
// scene builder on the screen's canvas, over the pages built before it. Main thread only.

#include "engine/core/GameObject.h"

class DashboardPanel;
class SignalQualityCheck;
class UIObject;

class DashboardScreen {
public:
    struct Options {
        // The phone's larger type, touch targets and bottom tab bar.
        bool phone{false};
        // The devices page the dashboard leads back to.
        UIObject* devicesPage{nullptr};
    };

    struct Built {
        DashboardPanel* dashboard{nullptr};
        // A filling ring over the dimmed screen, hidden: the session recorder's saving indicator.
        engine::GameObject* savingIndicator{nullptr};
    };

    // Builds the dashboard under `canvas`.
    static Built Build(engine::GameObject& canvas, const Options& options);
    // The end of the fit check (done, or proceed anyway) opens the dashboard.
    static void Connect(SignalQualityCheck& check, DashboardPanel& dashboard);

    // The grid's cells, named after their curves' render layers (the layer is the name plus "Lines").
    static constexpr const char* kEEGCell{"EEGPanel"};
    static constexpr const char* kBandsCell{"FrequencyBandsPanel"};
    static constexpr const char* kMentalCell{"MentalStatesPanel"};
    static constexpr const char* kInfoCell{"OtherInfoPanel"};
    // The gap between the grid's cells, a fraction of the grid in each direction.
    static constexpr float kCellGap{0.012F};

    // Pictures drawn for the dashboard (below the assets folder).
    static constexpr const char* kZoomOutPicture{"pictures/dashboard/zoom_out.svg"};
    static constexpr const char* kEEGTabPicture{"pictures/dashboard/eeg.svg"};
    static constexpr const char* kCalibrationTabPicture{"pictures/dashboard/calibration.svg"};
    static constexpr const char* kStatisticsPicture{"pictures/dashboard/statistics.svg"};
};

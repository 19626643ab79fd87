#pragma once

// The sessions page of the main scenes, opened from the devices page's title bar: a scrolling list of the
// recorded sessions (date, start time, duration, the three average mental-state values, and a word when a session
// has no raw EEG, was left by a crash or cannot be read) and, beside it, the chosen session's summary, its
// mental-state and band curves over its time, and the buttons that export it as EDF+, show its folder and, where
// replay is offered, replay it. Laid out for the device profile. Built inside a scene builder on the screen's
// canvas, hidden until opened. Main thread only.

#include "engine/core/GameObject.h"

class SessionsScreenPage;

class SessionsScreen {
public:
    struct Options {
        // The phone's larger type and touch targets.
        bool phone{false};
    };

    // Builds the page under `canvas` and returns it; the devices page's "openSessionsButton", when the canvas
    // holds one, opens it.
    static SessionsScreenPage& Build(engine::GameObject& canvas, const Options& options);

    // Pictures drawn for the page (below the assets folder).
    static constexpr const char* kSessionsPicture{"pictures/sessions/sessions.svg"};
    static constexpr const char* kBackPicture{"pictures/sessions/back.svg"};
    static constexpr const char* kNoticePicture{"pictures/sessions/notice.svg"};
    static constexpr const char* kDamagedPicture{"pictures/sessions/damaged.svg"};
    static constexpr const char* kExportingPicture{"pictures/sessions/exporting.svg"};
};

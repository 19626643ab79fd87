#pragma once

#include "engine/core/Scene.h"

// The link monitor's scene (the scanned headbands with a button each, the connection state, the battery and the
// live filtered EEG of the four channels). Until the dashboard exists it is also what the main scenes show,
// "main" on tablets and "main_mobile" on phones. The layout stretches with the screen, so the phone's wider
// canvas gets longer traces.
class LinkMonitorScene {
public:
    static constexpr const char* Name{"main"};
    static constexpr const char* PhoneName{"main_mobile"};
    // A developer's direct jump (--scene monitor): the first scene's persistent systems, then the monitor,
    // without the start screen in between.
    static constexpr const char* DirectName{"monitor"};

    static void Build(engine::Scene& scene);
    static void BuildPhone(engine::Scene& scene);
    static void BuildDirect(engine::Scene& scene);
};

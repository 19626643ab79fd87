#pragma once

#include "engine/core/Scene.h"

// The main scenes until the dashboard exists: "main" on tablets and "main_mobile" on phones, both a link monitor
// (the scanned headbands with a button each, the connection state, the battery and the live filtered EEG of the
// four channels). The layout stretches with the screen, so the phone's wider canvas gets longer traces.
class LinkMonitorScene {
public:
    static constexpr const char* Name{"main"};
    static constexpr const char* PhoneName{"main_mobile"};

    static void Build(engine::Scene& scene);
    static void BuildPhone(engine::Scene& scene);
};

#pragma once

#include "engine/core/Scene.h"

// The link monitor, a developer's scene (the scanned headbands with a button each, the connection state, the
// battery and the live filtered EEG of the four channels). The layout stretches with the screen, so the phone's
// wider canvas gets longer traces.
class LinkMonitorScene {
public:
    // The direct jump (--scene monitor): the first scene's persistent systems, then the monitor, without the
    // start screen in between. From a running app, `scene.open` with this name shows the monitor alone: the
    // persistent systems are running already and the new copies give way to them.
    static constexpr const char* DirectName{"monitor"};

    static void BuildDirect(engine::Scene& scene);
};

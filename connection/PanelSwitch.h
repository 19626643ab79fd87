#pragma once

// Showing and hiding the panels of the devices screen. A panel that carries an animated panel (UIObject) plays
// its transitions; any other object is switched at once. "Showing" means active in the hierarchy, so a panel that
// is still playing its disappear transition counts as showing until it is disabled. Main thread only.

#include "engine/core/GameObject.h"

class PanelSwitch {
public:
    static void Show(engine::GameObject* object, bool shown);
    static bool IsShowing(const engine::GameObject* object);
    // Children that are not waiting for their destruction at the end of the frame (cleared cards go then).
    static int LiveChildCount(const engine::GameObject* object);
    // Hides an object at once and destroys it at the end of the frame, so that a list rebuilt in the same frame
    // never draws or counts the old one beside the new.
    static void Discard(engine::GameObject* object);
};

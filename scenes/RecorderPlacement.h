#pragma once

// Places the session recorder in a main scene beside the dashboard it records: the recorder on an object of its
// own (so it outlives the dashboard's closing and finishes its save), held by the dashboard, showing the
// dashboard's saving indicator while it saves, and reading the application's session time limit. Called by the
// dashboard's builder on both device profiles. Main thread only.

#include "engine/core/GameObject.h"

class DashboardPanel;
class EEGRecorder;

class RecorderPlacement {
public:
    // The recorder under `parent` (the scene's root when null), wired to `dashboard` and `savingIndicator`.
    static EEGRecorder& Place(engine::GameObject* parent, DashboardPanel& dashboard,
                              engine::GameObject* savingIndicator);
};

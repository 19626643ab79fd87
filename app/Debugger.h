#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"

// The on-screen debug log: a text element that shows selected log lines when the application manager's
// `enableDebuggerUI` is set. Sits on the text element it writes to. The last one created is `instance` (not
// persistent). Without the switch (or without an application manager) Log does nothing and the element hides
// itself. Main thread only.
class Debugger final : public engine::Behaviour {
public:
    static Debugger* instance();

    // Appends a line break and `line` to the debug text when the debug log is on.
    void Log(std::string_view line);

protected:
    void Awake() override;
    void OnDestroy() override;
};

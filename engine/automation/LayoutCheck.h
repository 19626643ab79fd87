#pragma once

// Finds what does not fit on the current screen: every active, visible text whose laid-out text needs more room
// than its rect gives (cut by the rect, overflowing it, or a word wider than the rect), and every visible element
// that lies outside the screen. It reads the layout of the last frame, so run it after a frame has been drawn in
// the language and on the device profile to be checked. The driver's "layout.check" answers with it. Main thread
// only.

#include <string>
#include <vector>

#include "engine/render/Rect.h"

namespace engine {

class AutomationDriver;

class LayoutCheck {
public:
    struct Issue {
        std::string path;    // from the scene's root, with the scene's name
        std::string reason;  // "cut", "overflowing", "too wide", "outside the screen"
        std::string text;    // the text shown; empty for a picture
        Rect rect{};         // on the screen, device pixels
        float neededWidth{0.0F};
        float neededHeight{0.0F};
    };

    static std::vector<Issue> Run();
    static void Register(AutomationDriver& driver);
};

}  // namespace engine

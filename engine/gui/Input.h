#pragma once

#include <string>

#include "engine/gui/KeyCode.h"
#include "engine/render/Vector2.h"

namespace engine {

// The keys and the pointer as the current frame sees them, read from
// anywhere on the main thread: GetKeyDown is true in the one frame in which
// the key went down (the back key is KeyCode::Escape). Backed by the current
// engine's GUI system, which takes the host's events in the input phase.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    static std::string inputString();
    // Button 0 is the left button or the first finger.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin bottom-left.
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
};

}  // namespace engine

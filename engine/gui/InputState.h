#pragma once

#include <bitset>
#include <string>

#include "engine/gui/InputEvent.h"
#include "engine/gui/KeyCode.h"
#include "engine/render/Vector2.h"

namespace engine {

// The keys and pointer as this frame sees them: which keys are held, which went
// down or up during this frame's input phase, the typed text, the pointer
// position. Filled by the GUI system from the host's events once per frame and
// read through the Input facade. Main thread.
class InputState {
public:
    // The mouse button a pointer stands for: pointer 0 is the left button or
    // the first finger, 1 and 2 the other buttons; further fingers are none.
    static KeyCode MouseKeyOf(int pointerId);

    // Forgets the edges (down/up) and typed text of the previous frame.
    void BeginFrame();
    void Apply(const InputEvent& event, float screenHeightPixels);

    bool GetKey(KeyCode key) const { return Test(held_, key); }
    bool GetKeyDown(KeyCode key) const { return Test(down_, key); }
    bool GetKeyUp(KeyCode key) const { return Test(up_, key); }
    bool anyKey() const { return held_.any(); }
    bool anyKeyDown() const { return down_.any(); }
    // Text typed during this frame (UTF-8).
    const std::string& inputString() const { return inputString_; }

    // Pointer position in screen pixels with the origin at the bottom-left, as
    // the engine's screen coordinates are.
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseScrollDelta() const { return scrollDelta_; }

private:
    static bool Test(const std::bitset<kKeyCodeCount>& bits, KeyCode key);
    void Press(KeyCode key);
    void Release(KeyCode key);

    std::bitset<kKeyCodeCount> held_;
    std::bitset<kKeyCodeCount> down_;
    std::bitset<kKeyCodeCount> up_;
    std::string inputString_;
    Vector2 mousePosition_{};
    Vector2 scrollDelta_{};
};

}  // namespace engine

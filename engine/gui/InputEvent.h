#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/KeyCode.h"
#include "engine/render/Vector2.h"

namespace engine {

enum class InputEventType : std::uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    // A wheel or two-finger scroll at `position`; `scrollDelta` in lines (y up).
    Scroll,
    KeyDown,
    KeyUp,
    // Typed text (already composed by the host's input method), UTF-8 in `text`.
    Text,
    // The pointer left the window or the host cancelled it: a press ends without a click.
    PointerCancel,
};

// One event from the host, in device pixels of the canvas target (origin
// top-left, y down). Pointer 0 is the mouse or the first finger.
struct InputEvent {
    InputEventType type{InputEventType::PointerMove};
    Vector2 position{};
    int pointerId{0};
    KeyCode key{KeyCode::None};
    Vector2 scrollDelta{};
    std::string text;

    static InputEvent PointerDown(Vector2 at, int pointer = 0) {
        return InputEvent{InputEventType::PointerDown, at, pointer, KeyCode::None, {}, {}};
    }
    static InputEvent PointerMove(Vector2 at, int pointer = 0) {
        return InputEvent{InputEventType::PointerMove, at, pointer, KeyCode::None, {}, {}};
    }
    static InputEvent PointerUp(Vector2 at, int pointer = 0) {
        return InputEvent{InputEventType::PointerUp, at, pointer, KeyCode::None, {}, {}};
    }
    static InputEvent PointerCancel(int pointer = 0) {
        return InputEvent{InputEventType::PointerCancel, {}, pointer, KeyCode::None, {}, {}};
    }
    static InputEvent Scroll(Vector2 at, Vector2 delta) {
        return InputEvent{InputEventType::Scroll, at, 0, KeyCode::None, delta, {}};
    }
    static InputEvent KeyDown(KeyCode k) { return InputEvent{InputEventType::KeyDown, {}, 0, k, {}, {}}; }
    static InputEvent KeyUp(KeyCode k) { return InputEvent{InputEventType::KeyUp, {}, 0, k, {}, {}}; }
    static InputEvent Text(std::string utf8) {
        return InputEvent{InputEventType::Text, {}, 0, KeyCode::None, {}, std::move(utf8)};
    }
};

}  // namespace engine

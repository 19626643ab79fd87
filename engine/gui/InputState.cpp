/*
 * Turns host events into the key, text and pointer state of one frame. BeginFrame has to run
 * before the frame's events are applied: it clears edges, text and scroll, while held keys and the
 * pointer position carry over. Pointer buttons share Press and Release with the keys, so a press
 * and release within one frame leave both edges set and the key not held.
 */
#include "engine/gui/InputState.h"

namespace engine {

KeyCode InputState::MouseKeyOf(int pointerId) {
    switch (pointerId) {
        case 0:
            return KeyCode::Mouse0;
        case 1:
            return KeyCode::Mouse1;
        case 2:
            return KeyCode::Mouse2;
        default:
            return KeyCode::None;
    }
}

void InputState::BeginFrame() {
    down_.reset();
    up_.reset();
    inputString_.clear();
    scrollDelta_ = Vector2{};
}

bool InputState::Test(const std::bitset<kKeyCodeCount>& bits, KeyCode key) {
    const int index{static_cast<int>(key)};
    // The range check comes first because bitset::test throws on an index past the end; None reads
    // false.
    return index > 0 && index < kKeyCodeCount && bits.test(static_cast<std::size_t>(index));
}

void InputState::Press(KeyCode key) {
    const int index{static_cast<int>(key)};
    if (index <= 0 || index >= kKeyCodeCount) {
        return;
    }
    // A key the host repeats while held goes down only once.
    if (!held_.test(static_cast<std::size_t>(index))) {
        down_.set(static_cast<std::size_t>(index));
    }
    held_.set(static_cast<std::size_t>(index));
}

void InputState::Release(KeyCode key) {
    const int index{static_cast<int>(key)};
    // A release without a recorded press raises no up edge.
    if (index <= 0 || index >= kKeyCodeCount || !held_.test(static_cast<std::size_t>(index))) {
        return;
    }
    held_.reset(static_cast<std::size_t>(index));
    up_.set(static_cast<std::size_t>(index));
}

void InputState::Apply(const InputEvent& event, float screenHeightPixels) {
    // Flips y to a bottom-left origin: at a height of 1080, y 100 becomes 980.
    const Vector2 screen{event.position.x, screenHeightPixels - event.position.y};
    switch (event.type) {
        case InputEventType::KeyDown:
            Press(event.key);
            break;
        case InputEventType::KeyUp:
            Release(event.key);
            break;
        case InputEventType::Text:
            inputString_ += event.text;
            break;
        case InputEventType::PointerDown:
            mousePosition_ = screen;
            Press(MouseKeyOf(event.pointerId));
            break;
        case InputEventType::PointerMove:
            mousePosition_ = screen;
            break;
        case InputEventType::PointerUp:
            mousePosition_ = screen;
            Release(MouseKeyOf(event.pointerId));
            break;
        case InputEventType::PointerCancel:
            // A cancel event carries no position, so mousePosition_ stays where it was.
            Release(MouseKeyOf(event.pointerId));
            break;
        case InputEventType::Scroll:
            mousePosition_ = screen;
            // Several scroll events in one frame add up.
            scrollDelta_ += event.scrollDelta;
            break;
    }
}

}  // namespace engine

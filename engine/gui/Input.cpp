#include "engine/gui/Input.h"

#include "engine/gui/GuiSystem.h"

namespace engine {

namespace {

KeyCode MouseKey(int button) {
    switch (button) {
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

const InputState& State() { return GuiSystem::Current().input(); }

}  // namespace

bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
bool Input::anyKey() { return State().anyKey(); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }
std::string Input::inputString() { return State().inputString(); }
bool Input::GetMouseButton(int button) { return State().GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return State().GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return State().GetKeyUp(MouseKey(button)); }
Vector2 Input::mousePosition() { return State().mousePosition(); }
Vector2 Input::mouseScrollDelta() { return State().mouseScrollDelta(); }

}  // namespace engine

/*
 * Answers each static input query by forwarding it to the InputState of the current GuiSystem,
 * looked up anew per call, so no state is kept here.
 */
#include "engine/gui/Input.h"

#include "engine/gui/GuiSystem.h"

namespace engine {

namespace {

const InputState& State() { return GuiSystem::Current().input(); }

}  // namespace

bool Input::GetKey(KeyCode key) { return State().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
bool Input::anyKey() { return State().anyKey(); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }
// Returns a copy, so the caller's string outlives the clearing at the next BeginFrame.
std::string Input::inputString() { return State().inputString(); }
// Buttons are stored as keys; button 5 has no key, maps to KeyCode::None and reads false.
bool Input::GetMouseButton(int button) { return State().GetKey(InputState::MouseKeyOf(button)); }
bool Input::GetMouseButtonDown(int button) { return State().GetKeyDown(InputState::MouseKeyOf(button)); }
bool Input::GetMouseButtonUp(int button) { return State().GetKeyUp(InputState::MouseKeyOf(button)); }
Vector2 Input::mousePosition() { return State().mousePosition(); }
Vector2 Input::mouseScrollDelta() { return State().mouseScrollDelta(); }

}  // namespace engine

#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/AutomationDriver.h"
#include "engine/gui/InputEvent.h"
#include "engine/render/Color.h"

namespace engine {

class GameObject;

// The driver's commands that work on the engine alone: advance and frames
// (bounded by one virtual day, so a mistyped number cannot hold the session
// for ever), tap, drag and key (through the host's input; a tap or drag on an
// object is refused while a system dialog stands in front, a key goes to the
// dialog as a person's would), state of one object, the whole tree, find by
// text, and stored preferences. The host adds screenshot, permission and
// quit; later layers add their own.
class StandardCommands {
public:
    // The longest wait of "advance": one virtual day.
    static constexpr double kMaxAdvanceSeconds{86400.0};
    // The most frames of "frames": one virtual day at the app's 45 frames a
    // second (a fixed number, whatever the current target rate).
    static constexpr int kMaxFrames{86400 * 45};

    // Where the commands' input goes (the host's input routing).
    using InputSink = std::function<void(const InputEvent&)>;
    // Answers why input cannot reach the app now (a system dialog is open),
    // or an empty text when it can.
    using InputBlocker = std::function<std::string()>;

    static void Register(AutomationDriver& driver, InputSink input, InputBlocker blocker = {});

    // An object by driver path, inactive ones included; nullptr when none.
    static GameObject* Resolve(std::string_view path);
    // What "state" answers for an object.
    static nlohmann::json StateOf(GameObject& object);
    // The shown text of an object: its own text element, else the first
    // active one below it; nothing when it has none.
    static std::optional<std::string> ShownText(GameObject& object);
    static nlohmann::json ColorJson(const Color& color);

    // Adds fields to every "state" answer: the controls (toggle, slider,
    // input field) and later layers describe their own components.
    using StateExtension = std::function<void(GameObject& object, nlohmann::json& state)>;
    static void AddStateExtension(StateExtension extension);

private:
    static std::vector<StateExtension>& StateExtensions();
};

}  // namespace engine

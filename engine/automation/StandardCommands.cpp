/*
 * Answers the driver's basic commands, either by reading the scene tree and the preferences or by
 * sending input events to the host and waiting some frames before the answer. A command's fields
 * are checked first, so a bad one ends in an error before any input is sent or value stored. Tap
 * and drag pass through Locate, which turns a path into a screen point, and their later steps are
 * closures that run on following frames. Those closures share one input sink and carry copies of
 * what else they need, because the handler has returned by then.
 */
#include "engine/automation/StandardCommands.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/Image.h"
#include "engine/gui/InputField.h"
#include "engine/gui/KeyCode.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/Selectable.h"
#include "engine/gui/Slider.h"
#include "engine/gui/Text.h"
#include "engine/gui/Toggle.h"
#include "engine/render/Color.h"

namespace engine {

namespace {

using nlohmann::json;

// Frames a drag takes from press to release.
constexpr int DragSteps{6};

// A missing field and one of another type both come back as nothing, so callers report one error
// for either; an empty string counts as present.
std::optional<std::string> StringField(const json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Takes whole and fractional numbers alike but refuses an infinity or NaN, which would otherwise
// spread into every point of a drag.
std::optional<double> NumberField(const json& command, const char* name) {
    const auto it = command.find(name);
    if (it == command.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        return std::nullopt;
    }
    return it->get<double>();
}

// The clock's reading in the answers of advance and frames.
json TimeJson() { return json{{"time", Time::unscaledTimeAsDouble()}, {"frame", Time::frameCount()}}; }

json RectJson(const Rect& r) { return json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}; }

// Whether the opacity groups above an object let it be operated: the same
// rule the event system applies to a tap.
bool GroupsInteractable(const GameObject& object) { return CanvasGroup::AllowsInteraction(object); }

// The scene's name in front keeps equal paths in two scenes apart: "Canvas/Label" in a scene
// "Main" gives "Main/Canvas/Label".
std::string SceneQualifiedPath(const GameObject& object) { return object.scene().name() + "/" + object.Path(); }

// Walks depth first into one flat array, so a parent's entry comes before those of its descendants
// and the nesting is read from the paths. Nothing is filtered by activity here; the two active
// fields tell the states apart.
void AppendTree(const GameObject& object, json& out) {
    json entry{{"path", object.Path()},
               {"scene", object.scene().name()},
               {"active", object.activeInHierarchy()},
               {"activeSelf", object.activeSelf()}};
    // Without a Text of its own an object gets no "text" key, which differs from a Text that shows
    // an empty string.
    if (const Text* text = object.GetComponent<Text>()) {
        entry["text"] = text->text();
    }
    out.push_back(std::move(entry));
    for (const GameObject* child : object.children()) {
        AppendTree(*child, out);
    }
}

// Visits the scenes by index and then the persistent one by name. This order decides which of two
// equally named roots Resolve picks, and how the answers of tree and find are sorted. The callback
// has no way to end the walk early.
template <class Fn>
void ForEachLoadedScene(Fn&& fn) {
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        if (Scene* scene = SceneManager::GetSceneAt(i)) {
            fn(*scene);
        }
    }
    if (Scene* persistent = SceneManager::GetSceneByName(SceneManager::kPersistentSceneName)) {
        fn(*persistent);
    }
}

// What Locate found: a non-null object with its screen centre, or a null object with the reason in
// `error`. Callers test the object, not the text.
struct Target {
    GameObject* object{nullptr};
    Vector2 centre{};
    std::string error;
};

// Checks the path and the object before asking the blocker, so a wrong path is reported as such
// even while a dialog is open.
Target Locate(const json& command, const StandardCommands::InputBlocker& blocker) {
    const auto path = StringField(command, "path");
    if (!path) {
        return Target{nullptr, {}, "needs \"path\""};
    }
    GameObject* object{StandardCommands::Resolve(*path)};
    if (object == nullptr) {
        return Target{nullptr, {}, "no object at path " + *path};
    }
    if (!object->activeInHierarchy()) {
        return Target{nullptr, {}, "object at path " + *path + " is not active"};
    }
    // The blocker is optional; calling an empty std::function would throw, so it is tested first.
    if (blocker) {
        if (std::string reason = blocker(); !reason.empty()) {
            return Target{nullptr, {}, reason};
        }
    }
    const RectTransform* rect{object->GetComponent<RectTransform>()};
    if (rect == nullptr) {
        return Target{nullptr, {}, "object at path " + *path + " has no rect on screen"};
    }
    // The centre is taken once, when the command arrives; an object that moves on later frames is
    // not followed.
    return Target{object, rect->ScreenRect().center(), {}};
}

// Step `i` of a drag: a move towards the end, or after the last move the
// release and, a frame later, the answer.
CommandStep DragStep(const std::shared_ptr<StandardCommands::InputSink>& sink, Vector2 from, Vector2 by,
                     const json& path, int i) {
    // Step 1 runs a frame after the press. With `by` 60 pixels across, the six moves land 10, 20
    // and so on up to 60 pixels from the start, and step 7 falls through to the release at the
    // same end point. The cast to float matters: in whole numbers each step before the last would
    // give 0.
    if (i <= DragSteps) {
        (*sink)(InputEvent::PointerMove(from + by * (static_cast<float>(i) / DragSteps)));
        return CommandStep::AfterFrames(1, [sink, from, by, path, i] { return DragStep(sink, from, by, path, i + 1); });
    }
    const Vector2 end{from + by};
    (*sink)(InputEvent::PointerUp(end));
    return CommandStep::AfterFrames(1, [path, from, end] {
        return CommandStep::Answer(json{{"path", path}, {"from", json{from.x, from.y}}, {"to", json{end.x, end.y}}});
    });
}

// Gives JSON null when there is no event system or nothing lies at the point. Tap puts this in its
// answer, so the caller can see when another object covers the one it named.
json HitJson(Vector2 at) {
    const EventSystem* events{EventSystem::current()};
    const GameObject* hit{events != nullptr ? events->RaycastTopmost(at) : nullptr};
    return hit != nullptr ? json(SceneQualifiedPath(*hit)) : json();
}

}  // namespace

// One leading slash is dropped, so "/Canvas" and "Canvas" mean the same; an empty path or a lone
// "/" finds nothing.
GameObject* StandardCommands::Resolve(std::string_view path) {
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    if (path.empty()) {
        return nullptr;
    }
    // A path starts at a scene's root: a lone name is a root object, never an
    // object of that name somewhere further down, which would make "Label"
    // mean whichever label the search met first.
    if (path.find('/') == std::string_view::npos) {
        GameObject* found{nullptr};
        ForEachLoadedScene([&](Scene& scene) {
            for (GameObject* root : scene.GetRootGameObjects()) {
                // The walk runs on after a match, so the null test is what keeps the first of
                // several roots with the same name.
                if (found == nullptr && root->name() == path) {
                    found = root;
                }
            }
        });
        return found;
    }
    return GameObject::Find(path, true);
}

json StandardCommands::ColorJson(const Color& c) {
    // Exactly room for "#", eight hex digits and the closing zero, as long as each channel is at
    // most 255.
    char hex[10];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", Color::To8(c.r), Color::To8(c.g), Color::To8(c.b),
                  Color::To8(c.a));
    return json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}, {"hex", hex}};
}

// The object's own Text decides even when it is empty, so an empty answer is not the same as no
// answer.
std::optional<std::string> StandardCommands::ShownText(GameObject& object) {
    if (const Text* own = object.GetComponent<Text>()) {
        return own->text();
    }
    if (const Text* child = object.GetComponentInChildren<Text>(false)) {
        return child->text();
    }
    return std::nullopt;
}

// Which keys appear depends on the components found, so a reader must expect "isOn", "value",
// "text", "rect" and the like to be absent.
json StandardCommands::StateOf(GameObject& object) {
    json state{{"path", object.Path()},
               {"scene", object.scene().name()},
               {"active", object.activeInHierarchy()},
               {"activeSelf", object.activeSelf()},
               {"interactable", object.activeInHierarchy() && GroupsInteractable(object)}};
    if (const Selectable* control = object.GetComponent<Selectable>()) {
        // A control can only narrow the result: an interactable control under a group that forbids
        // interaction, or on an inactive object, still answers false.
        state["interactable"] = state["interactable"].get<bool>() && control->interactable;
    }
    if (const Toggle* toggle = object.GetComponent<Toggle>()) {
        state["isOn"] = toggle->isOn();
    }
    if (const Slider* slider = object.GetComponent<Slider>()) {
        state["value"] = slider->value();
        state["minValue"] = slider->minValue;
        state["maxValue"] = slider->maxValue;
    }
    if (const InputField* field = object.GetComponent<InputField>()) {
        // The field's own text: the shown text may be a placeholder or asterisks.
        state["text"] = field->text();
        state["isFocused"] = field->isFocused();
    } else if (const auto text = ShownText(object)) {
        state["text"] = *text;
    }
    if (const Graphic* graphic = object.GetComponent<Graphic>()) {
        state["color"] = ColorJson(graphic->color);
    }
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        state["rect"] = RectJson(rect->ScreenRect());
    }
    if (const Image* image = object.GetComponent<Image>()) {
        // Indexed by the enum's number, so the names must stay in the order of the fill methods,
        // and a new method needs an entry here.
        static constexpr const char* Methods[]{"Horizontal", "Vertical", "Radial360"};
        state["image"] = json{{"sprite", image->sprite.path()},
                              {"type", image->type == Image::Type::Filled ? "Filled" : "Simple"},
                              {"fillMethod", Methods[static_cast<int>(image->fillMethod)]},
                              {"fillAmount", image->fillAmount},
                              {"fillOrigin", image->fillOrigin},
                              {"fillClockwise", image->fillClockwise}};
        state["fillAmount"] = image->fillAmount;
    }
    // Extensions run last, in the order they were added, so one can replace a field set above as
    // well as add its own.
    for (const auto& extend : StateExtensions()) {
        extend(object, state);
    }
    return state;
}

// The list is a function-local static, built on first use, so an extension can be added even
// during another file's static initialisation. It is shared by the whole process and outlives any
// one driver registration.
std::vector<StandardCommands::StateExtension>& StandardCommands::StateExtensions() {
    static std::vector<StateExtension> extensions;
    return extensions;
}

void StandardCommands::AddStateExtension(StateExtension extension) {
    StateExtensions().push_back(std::move(extension));
}

void StandardCommands::Register(AutomationDriver& driver, InputSink input, InputBlocker blocker) {
    // The input handlers and their delayed steps all hold this one sink, which lives until the
    // last of them is gone.
    auto sink = std::make_shared<InputSink>(std::move(input));

    driver.RegisterCommand("advance", [](const json& c) {
        const auto seconds = c.find("seconds");
        // NaN fails every comparison, so it is refused with the rest.
        if (seconds == c.end() || !seconds->is_number() ||
            !(seconds->get<double>() >= 0.0 && seconds->get<double>() <= kMaxAdvanceSeconds)) {
            return CommandStep::Error("advance needs \"seconds\" (a number from 0 to 86400, one virtual day)");
        }
        // The clock is read inside the delayed step, so the answer gives the time after the wait,
        // not before it.
        return CommandStep::AfterSeconds(seconds->get<double>(), [] { return CommandStep::Answer(TimeJson()); });
    });

    driver.RegisterCommand("frames", [](const json& c) {
        const auto count = c.find("count");
        // A count of 2.0 is refused because JSON holds it as floating point. Negative integers are
        // ruled out here, since the unsigned comparison below would see -1 as a huge number. The
        // upper bound, 3888000, then makes the later conversion to int fit.
        const bool whole = count != c.end() && (count->is_number_unsigned() ||
                                                (count->is_number_integer() && count->get<long long>() >= 0));
        if (!whole || count->get<unsigned long long>() > static_cast<unsigned long long>(kMaxFrames)) {
            return CommandStep::Error("frames needs \"count\" (a whole number from 0 to " + std::to_string(kMaxFrames) +
                                      ", one virtual day at 45 frames a second)");
        }
        return CommandStep::AfterFrames(count->get<int>(), [] { return CommandStep::Answer(TimeJson()); });
    });

    driver.RegisterCommand("tap", [sink, blocker](const json& c) {
        const Target t{Locate(c, blocker)};
        if (t.object == nullptr) {
            return CommandStep::Error("tap: " + t.error);
        }
        const Vector2 at{t.centre};
        // Looked up before the press, because the press itself may change what lies at the point.
        const json hit = HitJson(at);
        (*sink)(InputEvent::PointerDown(at));
        // Press and release fall on different frames, so the app sees the pointer held for one.
        // Reading "path" with [] is valid only because Locate has proved it present; on a const
        // JSON object a missing key is undefined behaviour.
        return CommandStep::AfterFrames(1, [sink, at, hit, path = c["path"]] {
            (*sink)(InputEvent::PointerUp(at));
            return CommandStep::AfterFrames(1, [at, hit, path] {
                return CommandStep::Answer(json{{"path", path}, {"x", at.x}, {"y", at.y}, {"hit", hit}});
            });
        });
    });

    driver.RegisterCommand("drag", [sink, blocker](const json& c) {
        const auto dx = NumberField(c, "dx");
        const auto dy = NumberField(c, "dy");
        // Both are required, so a drag along one axis sends 0 for the other.
        if (!dx || !dy) {
            return CommandStep::Error("drag needs \"dx\" and \"dy\" (device pixels)");
        }
        const Target t{Locate(c, blocker)};
        if (t.object == nullptr) {
            return CommandStep::Error("drag: " + t.error);
        }
        const Vector2 from{t.centre};
        const Vector2 by{static_cast<float>(*dx), static_cast<float>(*dy)};
        (*sink)(InputEvent::PointerDown(from));
        // One move per frame, as a finger moves, then the release.
        return CommandStep::AfterFrames(
            1, [sink, from, by, path = c["path"]] { return DragStep(sink, from, by, path, 1); });
    });

    driver.RegisterCommand("key", [sink, blocker](const json& c) {
        const auto name = StringField(c, "key");
        if (!name) {
            return CommandStep::Error("key needs \"key\" (a key name such as \"Escape\")");
        }
        const KeyCode key{KeyCodeFromName(*name)};
        if (key == KeyCode::None) {
            return CommandStep::Error("unknown key: " + *name);
        }
        (*sink)(InputEvent::KeyDown(key));
        return CommandStep::AfterFrames(1, [sink, key, name = *name] {
            (*sink)(InputEvent::KeyUp(key));
            return CommandStep::AfterFrames(1, [name] { return CommandStep::Answer(json{{"key", name}}); });
        });
    });

    driver.RegisterCommand("type", [sink](const json& c) {
        const auto text = StringField(c, "text");
        if (!text) {
            return CommandStep::Error("type needs \"text\"");
        }
        // Typed text goes to the focused input field, as a keyboard's would.
        (*sink)(InputEvent::Text(*text));
        // The answer echoes the text sent and does not tell whether a field took it; ask "state"
        // for the field's content.
        return CommandStep::AfterFrames(1, [text = *text] { return CommandStep::Answer(json{{"text", text}}); });
    });

    driver.RegisterCommand("state", [](const json& c) {
        const auto path = StringField(c, "path");
        if (!path) {
            return CommandStep::Error("state needs \"path\"");
        }
        // Unlike tap and drag, this accepts an inactive object and does not ask the blocker, so
        // state can be read while a dialog is open.
        GameObject* object{Resolve(*path)};
        if (object == nullptr) {
            return CommandStep::Error("no object at path " + *path);
        }
        return CommandStep::Answer(StateOf(*object));
    });

    driver.RegisterCommand("tree", [](const json&) {
        json objects = json::array();
        ForEachLoadedScene([&](Scene& scene) {
            for (const GameObject* root : scene.GetRootGameObjects()) {
                AppendTree(*root, objects);
            }
        });
        return CommandStep::Answer(json{{"objects", std::move(objects)}});
    });

    driver.RegisterCommand("find", [](const json& c) {
        const auto text = StringField(c, "text");
        if (!text) {
            return CommandStep::Error("find needs \"text\"");
        }
        json paths = json::array();
        ForEachLoadedScene([&](Scene& scene) {
            for (const GameObject* root : scene.GetRootGameObjects()) {
                for (const Text* t : root->GetComponentsInChildren<Text>(false)) {
                    // The match is exact, with case and spaces counting, and a Text that is not
                    // active and enabled is passed over. When nothing matches, the answer is an
                    // empty list, not an error.
                    if (t->isActiveAndEnabled() && t->text() == *text) {
                        paths.push_back(SceneQualifiedPath(t->gameObject()));
                    }
                }
            }
        });
        return CommandStep::Answer(json{{"paths", std::move(paths)}});
    });

    driver.RegisterCommand("pref.get", [](const json& c) {
        const auto key = StringField(c, "key");
        if (!key) {
            return CommandStep::Error("pref.get needs \"key\"");
        }
        // A key that was never stored is a normal answer with "exists" false, so a caller can
        // probe for it without handling an error.
        if (!PlayerPrefs::HasKey(*key)) {
            return CommandStep::Answer(json{{"key", *key}, {"exists", false}, {"value", nullptr}});
        }
        // A text entry reads back as text, the empty text included.
        const json value =
            PlayerPrefs::HasString(*key) ? json(PlayerPrefs::GetString(*key)) : json(PlayerPrefs::GetInt(*key));
        return CommandStep::Answer(json{{"key", *key}, {"exists", true}, {"value", value}});
    });

    driver.RegisterCommand("pref.set", [](const json& c) {
        const auto key = StringField(c, "key");
        const auto value = c.find("value");
        if (!key || value == c.end()) {
            return CommandStep::Error("pref.set needs \"key\" and \"value\"");
        }
        // Only what reads back as it was sent is stored: an integer of 32 bits or a text.
        runtime::Result<void> stored{};
        // The unsigned test must come first, because is_number_integer is true for unsigned values
        // too. Read as long long, 18446744073709551615 would wrap to -1 and pass the range check
        // below.
        if (value->is_number_unsigned()) {
            if (value->get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)) {
                return CommandStep::Error("pref.set: value out of range: " + value->dump());
            }
            stored = PlayerPrefs::TrySetInt(*key, static_cast<int>(value->get<unsigned long long>()));
        } else if (value->is_number_integer()) {
            // Negative values arrive here: -2147483648 is still accepted, -2147483649 is refused.
            const long long v{value->get<long long>()};
            if (v < INT32_MIN || v > INT32_MAX) {
                return CommandStep::Error("pref.set: value out of range: " + value->dump());
            }
            stored = PlayerPrefs::TrySetInt(*key, static_cast<int>(v));
        } else if (value->is_string()) {
            stored = PlayerPrefs::TrySetString(*key, value->get<std::string>());
        } else {
            return CommandStep::Error("pref.set: value must be an integer or a text");
        }
        if (!stored) {
            return CommandStep::Error("pref.set: " + stored.error());
        }
        // Success is answered only after both the set and the save have reported no failure.
        if (!PlayerPrefs::Save()) {
            return CommandStep::Error("pref.set: the preferences could not be saved");
        }
        return CommandStep::Answer(json{{"key", *key}, {"value", *value}});
    });
}

}  // namespace engine

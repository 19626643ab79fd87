/*
 * Translates between key values and their names in both directions. Letters, digits and function
 * keys are runs of consecutive values, so their names are found by offset from the first key of
 * the run; the remaining keys sit in a table that is searched in order. Both functions share the
 * same tables, which keeps the two directions in step.
 */
#include "engine/gui/KeyCode.h"

#include <array>
#include <string>
#include <utility>

namespace engine {

namespace {

struct NamedKey {
    KeyCode key;
    std::string_view name;
};

// A key outside the three runs needs an entry here, or its name comes out as "None" and its
// spelling is not recognised.
constexpr std::array kNamedKeys{
    NamedKey{KeyCode::None, "None"},
    NamedKey{KeyCode::Backspace, "Backspace"},
    NamedKey{KeyCode::Tab, "Tab"},
    NamedKey{KeyCode::Return, "Return"},
    NamedKey{KeyCode::Escape, "Escape"},
    NamedKey{KeyCode::Space, "Space"},
    NamedKey{KeyCode::Delete, "Delete"},
    NamedKey{KeyCode::KeypadEnter, "KeypadEnter"},
    NamedKey{KeyCode::UpArrow, "UpArrow"},
    NamedKey{KeyCode::DownArrow, "DownArrow"},
    NamedKey{KeyCode::RightArrow, "RightArrow"},
    NamedKey{KeyCode::LeftArrow, "LeftArrow"},
    NamedKey{KeyCode::Insert, "Insert"},
    NamedKey{KeyCode::Home, "Home"},
    NamedKey{KeyCode::End, "End"},
    NamedKey{KeyCode::PageUp, "PageUp"},
    NamedKey{KeyCode::PageDown, "PageDown"},
    NamedKey{KeyCode::RightShift, "RightShift"},
    NamedKey{KeyCode::LeftShift, "LeftShift"},
    NamedKey{KeyCode::RightControl, "RightControl"},
    NamedKey{KeyCode::LeftControl, "LeftControl"},
    NamedKey{KeyCode::RightAlt, "RightAlt"},
    NamedKey{KeyCode::LeftAlt, "LeftAlt"},
    NamedKey{KeyCode::Mouse0, "Mouse0"},
    NamedKey{KeyCode::Mouse1, "Mouse1"},
    NamedKey{KeyCode::Mouse2, "Mouse2"},
};

// Position is the offset from KeyCode::A, so the order must follow the enum; the same holds for
// the two arrays below.
constexpr std::string_view kLetters{"ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
constexpr std::array<std::string_view, 10> kDigits{"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                                   "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
constexpr std::array<std::string_view, 12> kFunctionKeys{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                         "F7", "F8", "F9", "F10", "F11", "F12"};

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const int value{static_cast<int>(key)};
    if (value >= static_cast<int>(KeyCode::A) && value <= static_cast<int>(KeyCode::Z)) {
        // KeyCode::C is 99, and 99 - 97 = 2 picks the one-character view "C".
        return kLetters.substr(static_cast<std::size_t>(value - static_cast<int>(KeyCode::A)), 1);
    }
    if (value >= static_cast<int>(KeyCode::Alpha0) && value <= static_cast<int>(KeyCode::Alpha9)) {
        return kDigits[static_cast<std::size_t>(value - static_cast<int>(KeyCode::Alpha0))];
    }
    if (value >= static_cast<int>(KeyCode::F1) && value <= static_cast<int>(KeyCode::F12)) {
        return kFunctionKeys[static_cast<std::size_t>(value - static_cast<int>(KeyCode::F1))];
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) {
            return named.name;
        }
    }
    // Reached by values in no run and no table entry, such as 200.
    return "None";
}

KeyCode KeyCodeFromName(std::string_view name) {
    // The size test guards name[0] against an empty view and sends "F1" on to the function keys,
    // while "F" alone is the letter. Lowercase letters do not match.
    if (name.size() == 1 && kLetters.find(name[0]) != std::string_view::npos) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + static_cast<int>(kLetters.find(name[0])));
    }
    for (std::size_t i{0}; i < kDigits.size(); ++i) {
        if (kDigits[i] == name) {
            return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + static_cast<int>(i));
        }
    }
    for (std::size_t i{0}; i < kFunctionKeys.size(); ++i) {
        if (kFunctionKeys[i] == name) {
            // "F12" sits at index 11, giving 282 + 11 = 293.
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(i));
        }
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) {
            return named.key;
        }
    }
    // An unknown name and the name "None" give the same result, so a caller cannot tell them apart
    // from it.
    return KeyCode::None;
}

}  // namespace engine

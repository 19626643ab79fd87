#pragma once

// The language panel of the main scenes, opened from the devices page's title bar: a grid of fourteen buttons,
// each the language's own name in its own face, the language in use marked with a check and not pressable, and a
// back button to the devices page. Laid out for the device profile. Built inside a scene builder on the screen's
// canvas after the devices page, hidden until opened. Main thread only.

#include <string_view>

#include "engine/core/GameObject.h"
#include "localization/Language.h"

class LanguageSettings;

class LanguagePanel {
public:
    struct Options {
        // The phone's larger type and touch targets, and its wider grid.
        bool phone{false};
    };

    // Builds the panel under `canvas` and returns its settings; the devices page's "openLanguageButton", when the
    // canvas holds one, opens it.
    static LanguageSettings& Build(engine::GameObject& canvas, const Options& options);

    // The language's name in that language.
    static std::string_view OwnName(Language language);
    // The face that draws the language's own name.
    static std::string_view OwnFont(Language language);

    static constexpr const char* kBackPicture{"pictures/devices/back.svg"};
    static constexpr const char* kCurrentPicture{"pictures/devices/mark_good.svg"};
};

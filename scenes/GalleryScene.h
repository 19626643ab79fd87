#pragma once

#include <span>
#include <string_view>

#include "engine/core/Scene.h"

// The gallery: one screen with every GUI element, for the screenshot tests
// and for anyone checking the look. A list in a scroll view, layout groups,
// buttons and toggles that react, a slider driving a filled radial image, a
// gradient, a ring that an animator turns, pictures from SVG and PNG (and one missing, drawn as an empty
// frame), a moving line and mesh, and one line of text in each of the
// fourteen languages in the font family its readers expect.
class GalleryScene {
public:
    static constexpr const char* Name{"gallery"};
    // One turn of the busy ring in the title row.
    static constexpr float SpinSeconds{1.5F};

    struct LanguageLine {
        std::string_view code;
        std::string_view fontKey;
        std::string_view text;
    };
    // The fourteen language lines, in the order of the app's language list.
    static std::span<const LanguageLine> Languages();

    static void Build(engine::Scene& scene);
};

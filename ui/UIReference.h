#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Color.h"

// The app's colour palette: status colours by name. A persistent singleton, created with the first scene. The
// default palette is drawn for the app's dark background (a near-black blue): every colour stands out from it,
// and the pair that means good and bad (Green and Red) is a bluish green and a vermilion, which readers with red-
// green colour blindness still tell apart by hue and lightness. Main thread only.
class UIReference final : public engine::Behaviour {
public:
    enum class Colors {
        Green = 0,
        BlueGreen = 1,
        Blue = 2,
        Violet = 3,
        Gray = 4,
        Yellow = 5,
        YellowOrange = 6,
        Orange = 7,
        Red = 8,
        LightGray = 9,
        DarkGray = 10,
        BrightGreen = 11,
    };
    static constexpr int kColorCount{12};

    static UIReference* instance();
    static const std::vector<engine::Color>& DefaultPalette();

    // Scene data: one colour per member of Colors, in member order.
    std::vector<engine::Color> colors{DefaultPalette()};

    // The palette entry of a member; a palette that the scene data left short answers from the default one.
    engine::Color GetColor(Colors color) const;

protected:
    void Awake() override;
};

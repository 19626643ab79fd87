/*
 * Answers colour lookups by member of Colors, first from the scene's list and then from a built-in
 * palette, and claims the singleton on waking.
 */
#include "ui/UIReference.h"

#include "engine/core/PersistentSingleton.h"

namespace {
using Instance = engine::PersistentSingleton<UIReference>;
}  // namespace

UIReference* UIReference::instance() { return Instance::instance(); }

const std::vector<engine::Color>& UIReference::DefaultPalette() {
    using engine::Color;
    // Built once, on the first call. The order has to follow the values of Colors, because
    // GetColor uses the value as the index.
    static const std::vector<Color> palette{
        Color::FromRgba8(52, 199, 150),   // Green: bluish green, the "good" colour
        Color::FromRgba8(38, 178, 190),   // BlueGreen
        Color::FromRgba8(86, 170, 240),   // Blue
        Color::FromRgba8(168, 130, 240),  // Violet
        Color::FromRgba8(128, 138, 156),  // Gray
        Color::FromRgba8(240, 214, 80),   // Yellow
        Color::FromRgba8(245, 180, 60),   // YellowOrange
        Color::FromRgba8(238, 140, 50),   // Orange
        Color::FromRgba8(232, 96, 56),    // Red: vermilion, the "bad" colour
        Color::FromRgba8(196, 204, 216),  // LightGray
        Color::FromRgba8(100, 108, 126),  // DarkGray
        Color::FromRgba8(110, 230, 180),  // BrightGreen
    };
    return palette;
}

engine::Color UIReference::GetColor(Colors color) const {
    const auto index{static_cast<std::size_t>(color)};
    // With a scene list of five colours, Red (8) comes from the default palette; a value past both
    // lists, such as 20, gives white.
    if (index < colors.size()) {
        return colors[index];
    }
    const std::vector<engine::Color>& fallback{DefaultPalette()};
    return index < fallback.size() ? fallback[index] : engine::Color::white;
}

void UIReference::Awake() {
    if (!Instance::Claim(this)) {
        return;
    }
}

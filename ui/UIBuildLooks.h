#pragma once

#include "engine/render/Color.h"

// The colours of the pieces UIBuild makes, drawn for the app's dark background.
struct UIBuildLooks {
    static constexpr engine::Color Backdrop{engine::Color::FromRgba8(18, 22, 30)};
    static constexpr engine::Color Surface{engine::Color::FromRgba8(32, 38, 52)};
    static constexpr engine::Color Track{engine::Color::FromRgba8(48, 56, 74)};
    static constexpr engine::Color Accent{engine::Color::FromRgba8(64, 170, 255)};
    static constexpr engine::Color Ink{engine::Color::FromRgba8(235, 240, 248)};
    static constexpr engine::Color Muted{engine::Color::FromRgba8(90, 100, 120)};
};

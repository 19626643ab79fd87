#pragma once

#include "engine/gui/UIBehaviour.h"
#include "engine/render/Vector2.h"

namespace engine {

// Sets its canvas's scale factor: constant, or from the screen size against a
// reference resolution, matching the width, the height or a blend of both
// (matchWidthOrHeight 0 = width, 1 = height; the blend is logarithmic, so a
// screen twice as wide and half as high keeps the scale at 0.5).
class CanvasScaler final : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode{ScaleMode::ScaleWithScreenSize};
    Vector2 referenceResolution{800.0F, 600.0F};
    ScreenMatchMode screenMatchMode{ScreenMatchMode::MatchWidthOrHeight};
    float matchWidthOrHeight{0.0F};
    // The factor in ConstantPixelSize mode.
    float scaleFactor{1.0F};

    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

}  // namespace engine

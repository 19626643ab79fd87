/*
 * Computes the canvas scale factor from the screen size and the scaler's settings.
 */
#include "engine/gui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    // Sizes of zero or less fall back to the constant factor, which also keeps the logarithms
    // below defined.
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0.0F || referenceResolution.y <= 0.0F ||
        screenWidth <= 0.0F || screenHeight <= 0.0F) {
        return scaleFactor > 0.0F ? scaleFactor : 1.0F;
    }
    const float widthRatio{screenWidth / referenceResolution.x};
    const float heightRatio{screenHeight / referenceResolution.y};
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            // The smaller ratio lets the whole reference area fit on the screen.
            return std::min(widthRatio, heightRatio);
        case ScreenMatchMode::Shrink:
            return std::max(widthRatio, heightRatio);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const float match{std::clamp(matchWidthOrHeight, 0.0F, 1.0F)};
    const float logWidth{std::log2(widthRatio)};
    const float logHeight{std::log2(heightRatio)};
    // Ratios 2 and 0.5 at match 0.5 have logarithms 1 and -1, so the blend is 0 and the factor 1;
    // a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine

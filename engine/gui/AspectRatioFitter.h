#pragma once

#include "engine/gui/UIBehaviour.h"

namespace engine {

class LayoutKey;

// Keeps its object's rectangle at a width-to-height ratio: one side follows
// the other, or the rectangle fits inside (or envelops) the parent's. Used for
// live pictures whose shape is known only at run time (the camera preview).
class AspectRatioFitter final : public UIBehaviour {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode{AspectMode::None};
    float aspectRatio{1.0F};

    void SetLayoutHorizontal();
    void SetLayoutVertical();
    void AddLayoutInputs(LayoutKey& key) const;
};

}  // namespace engine

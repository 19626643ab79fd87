#pragma once

#include "engine/gui/UIBehaviour.h"

namespace engine {

class LayoutKey;

// Sizes its own object to the min or preferred size that the object's layout
// sources report (a text's measured size, a layout group's total), on each
// axis separately. Typical use: the content of a scroll view, a label that
// grows with its text.
class ContentSizeFitter final : public UIBehaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit{FitMode::Unconstrained};
    FitMode verticalFit{FitMode::Unconstrained};

    void SetLayoutHorizontal() { Fit(0); }
    void SetLayoutVertical() { Fit(1); }
    void AddLayoutInputs(LayoutKey& key) const;

private:
    void Fit(int axis);
};

}  // namespace engine

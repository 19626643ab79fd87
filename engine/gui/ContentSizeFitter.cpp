/*
 * Turns the min or preferred size reported for an object into its actual size, one axis per layout
 * step.
 */
#include "engine/gui/ContentSizeFitter.h"

#include "engine/gui/LayoutKey.h"
#include "engine/gui/LayoutUtility.h"
#include "engine/gui/RectTransform.h"

namespace engine {

void ContentSizeFitter::AddLayoutInputs(LayoutKey& key) const {
    key.Add(static_cast<int>(horizontalFit));
    key.Add(static_cast<int>(verticalFit));
}

// Axis 0 is horizontal, anything else vertical. An unconstrained axis returns before the rectangle
// is touched, so its size stays under the control of whatever else sets it.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode{axis == 0 ? horizontalFit : verticalFit};
    if (mode == FitMode::Unconstrained) {
        return;
    }
    RectTransform& rect{rectTransform()};
    const float size{mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                              : LayoutUtility::GetPreferredSize(rect, axis)};
    rect.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace engine

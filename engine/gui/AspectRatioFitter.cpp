/*
 * Derives one side of a rectangle from the other, or both from the parent, split over the two
 * layout steps. WidthControlsHeight waits for the vertical step because it reads the width, which
 * has to be final by then.
 */
#include "engine/gui/AspectRatioFitter.h"

#include "engine/gui/LayoutKey.h"
#include "engine/gui/RectTransform.h"

namespace engine {

namespace {

// With ratio 2 in a 300 x 100 parent, fitting keeps the height and gives 200 x 100, while
// enveloping keeps the width and gives 300 x 150.
void FitToParent(RectTransform& rect, float ratio, bool envelope) {
    const Vector2 parentSize{rect.parentRect().size()};
    Vector2 size{parentSize};
    if ((parentSize.y * ratio < parentSize.x) == envelope) {
        size.y = parentSize.x / ratio;
    } else {
        size.x = parentSize.y * ratio;
    }
    rect.anchorMin = Vector2::zero();
    rect.anchorMax = Vector2::one();
    rect.anchoredPosition = Vector2::zero();
    // The anchors span the parent, so sizeDelta holds the difference from its size: -100 in x when
    // fitting above.
    rect.sizeDelta = size - parentSize;
}

}  // namespace

void AspectRatioFitter::AddLayoutInputs(LayoutKey& key) const {
    key.Add(static_cast<int>(aspectMode));
    key.Add(aspectRatio);
}

void AspectRatioFitter::SetLayoutHorizontal() {
    if (aspectRatio <= 0.0F) {
        return;
    }
    RectTransform& rect{rectTransform()};
    switch (aspectMode) {
        case AspectMode::HeightControlsWidth:
            rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect.rect().height * aspectRatio);
            break;
        case AspectMode::FitInParent:
            FitToParent(rect, aspectRatio, false);
            break;
        case AspectMode::EnvelopeParent:
            FitToParent(rect, aspectRatio, true);
            break;
        case AspectMode::None:
        case AspectMode::WidthControlsHeight:
            break;
    }
}

void AspectRatioFitter::SetLayoutVertical() {
    // A ratio of zero or less leaves the rectangle as it is and keeps the division below valid.
    if (aspectRatio <= 0.0F || aspectMode != AspectMode::WidthControlsHeight) {
        return;
    }
    RectTransform& rect{rectTransform()};
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect.rect().width / aspectRatio);
}

}  // namespace engine

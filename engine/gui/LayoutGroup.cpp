/*
 * Holds what layout groups share: the list of children to arrange, the totals per axis that the
 * size getters report, and the conversion from top-left offsets to rect transform fields. The
 * horizontal calculation must come first, since it collects the children that the vertical one
 * reuses.
 */
#include "engine/gui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/gui/LayoutKey.h"
#include "engine/gui/LayoutUtility.h"
#include "engine/gui/RectTransform.h"

namespace engine {

void LayoutGroup::CollectChildren() {
    rectChildren_.clear();
    for (RectTransform* child : rectTransform().companions().children) {
        if (child->gameObject().activeInHierarchy() && !LayoutUtility::IgnoresLayout(*child)) {
            rectChildren_.push_back(child);
        }
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
    CalculateAlongAxis(0);
}

void LayoutGroup::CalculateLayoutInputVertical() { CalculateAlongAxis(1); }

void LayoutGroup::AddLayoutInputs(LayoutKey& key) {
    key.Add(padding.left);
    key.Add(padding.right);
    key.Add(padding.top);
    key.Add(padding.bottom);
    key.Add(static_cast<int>(childAlignment));
    AddArrangementInputs(key);
}

void LayoutGroup::AddArrangementInputs(LayoutKey& key) { key.MarkUnknown(); }

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int index{static_cast<int>(childAlignment)};
    // Reads the alignment as three rows of three: index 5 gives 5 % 3 = 2, so 1.0 across, and 5 /
    // 3 = 1, so 0.5 down.
    return axis == 0 ? static_cast<float>(index % 3) * 0.5F : static_cast<float>(index / 3) * 0.5F;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float requiredSpace{requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical())};
    const Rect own{rectTransform().rect()};
    const float availableSpace{axis == 0 ? own.width : own.height};
    const float surplusSpace{availableSpace - requiredSpace};
    // With width 200, padding 10 on both sides and 100 needed, the surplus is 80; centred, the
    // children start at 10 + 40 = 50. A negative surplus moves a centred start back towards or
    // past the edge.
    return (axis == 0 ? padding.left : padding.top) + surplusSpace * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size, float scaleFactor) {
    // A driven child is anchored at the parent's top-left corner.
    child.anchorMin = Vector2{0.0F, 1.0F};
    // Equal anchors make sizeDelta the child's size itself, whatever the parent measures.
    child.anchorMax = Vector2{0.0F, 1.0F};
    if (axis == 0) {
        child.sizeDelta.x = size;
        // The anchored position refers to the pivot: position 10, size 100 and pivot 0.5 give 60.
        // The scale factor affects this offset but not sizeDelta.
        child.anchoredPosition.x = position + size * child.pivot.x * scaleFactor;
    } else {
        child.sizeDelta.y = size;
        // Here y points up, hence the signs: position 10, size 40 and pivot 0.5 give -30.
        child.anchoredPosition.y = -position - size * (1.0F - child.pivot.y) * scaleFactor;
    }
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, int axis, float position, float scaleFactor) {
    SetChildAlongAxis(child, axis, position, axis == 0 ? child.sizeDelta.x : child.sizeDelta.y, scaleFactor);
}

}  // namespace engine

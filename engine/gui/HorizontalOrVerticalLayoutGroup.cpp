/*
 * Computes the size a row or column asks for, then places its children in the room it got.
 * CalculateAlongAxis folds the children's sizes into min, preferred and flexible totals, and
 * SetChildrenAlongAxis reads those totals back to share out the room, so an axis must be
 * calculated before it is placed. Along the children's line the sizes add up; across it the
 * largest one counts. Both passes take sizes from GetChildSizes and order from ChildAt, which
 * keeps their figures in step.
 */
#include "engine/gui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/gui/LayoutKey.h"
#include "engine/gui/LayoutUtility.h"
#include "engine/gui/RectTransform.h"

namespace engine {

namespace {

float Lerp(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

// With three children and reverseArrangement on, index 0 gives child 2. The index must be below
// the child count, or the unsigned subtraction wraps.
RectTransform& HorizontalOrVerticalLayoutGroup::ChildAt(std::size_t index) const {
    const std::size_t count{rectChildren_.size()};
    return *rectChildren_[reverseArrangement ? count - 1 - index : index];
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        // A child that is not controlled has its own size as both min and preferred, so a tight
        // group cannot plan to shrink it.
        min = axis == 0 ? child.sizeDelta.x : child.sizeDelta.y;
        preferred = min;
        flexible = 0.0F;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their cell grows while they keep their size and are
    // aligned inside it.
    if (forceExpand) {
        flexible = std::max(flexible, 1.0F);
    }
}

void HorizontalOrVerticalLayoutGroup::AddArrangementInputs(LayoutKey& key) {
    // A setting that affects sizes or placement has to be in the key, or changing it would not
    // cause a new layout.
    key.Add(vertical_);
    key.Add(spacing);
    key.Add(childForceExpandWidth);
    key.Add(childForceExpandHeight);
    key.Add(childControlWidth);
    key.Add(childControlHeight);
    key.Add(childScaleWidth);
    key.Add(childScaleHeight);
    key.Add(reverseArrangement);
}

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis) {
    const float combinedPadding{axis == 0 ? padding.horizontal() : padding.vertical()};
    const bool controlSize{axis == 0 ? childControlWidth : childControlHeight};
    const bool useScale{axis == 0 ? childScaleWidth : childScaleHeight};
    const bool forceExpand{axis == 0 ? childForceExpandWidth : childForceExpandHeight};
    // True for the width of a column and the height of a row.
    const bool alongOtherAxis{vertical_ != (axis == 1)};

    float totalMin{combinedPadding};
    float totalPreferred{combinedPadding};
    float totalFlexible{0.0F};
    for (std::size_t i{0}; i < rectChildren_.size(); ++i) {
        const RectTransform& child{ChildAt(i)};
        float min{0.0F};
        float preferred{0.0F};
        float flexible{0.0F};
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            const float scale{axis == 0 ? child.localScale.x : child.localScale.y};
            min *= scale;
            preferred *= scale;
            flexible *= scale;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after each child, so the last one comes off: three children of 10 with
    // spacing 5 and no padding give 45 - 5 = 40. An empty group added no gap and keeps just its
    // padding.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const Rect own{rectTransform().rect()};
    const float size{axis == 0 ? own.width : own.height};
    const bool controlSize{axis == 0 ? childControlWidth : childControlHeight};
    const bool useScale{axis == 0 ? childScaleWidth : childScaleHeight};
    const bool forceExpand{axis == 0 ? childForceExpandWidth : childForceExpandHeight};
    const float alignmentOnAxis{GetAlignmentOnAxis(axis)};
    const bool alongOtherAxis{vertical_ != (axis == 1)};
    const float combinedPadding{axis == 0 ? padding.horizontal() : padding.vertical()};

    if (alongOtherAxis) {
        const float innerSize{size - combinedPadding};
        for (std::size_t i{0}; i < rectChildren_.size(); ++i) {
            RectTransform& child{ChildAt(i)};
            float min{0.0F};
            float preferred{0.0F};
            float flexible{0.0F};
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scaleFactor{useScale ? (axis == 0 ? child.localScale.x : child.localScale.y) : 1.0F};
            // A child with no flexible size stops at its preferred size, while a flexible one
            // takes the inner size. With size 100, padding 20, min 10 and preferred 50, the cell
            // is 50 or 80.
            const float requiredSpace{std::clamp(innerSize, min, flexible > 0.0F ? size : std::max(min, preferred))};
            const float startOffset{GetStartOffset(axis, requiredSpace * scaleFactor)};
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, requiredSpace, scaleFactor);
            } else {
                const float childSize{axis == 0 ? child.sizeDelta.x : child.sizeDelta.y};
                // A child of 40 in a cell of 80 with alignment 0.5 moves in by 20.
                const float offsetInCell{(requiredSpace - childSize) * alignmentOnAxis};
                SetChildPositionAlongAxis(child, axis, startOffset + offsetInCell, scaleFactor);
            }
        }
        return;
    }

    float position{axis == 0 ? padding.left : padding.top};
    float itemFlexibleMultiplier{0.0F};
    const float surplusSpace{size - GetTotalPreferredSize(axis)};
    if (surplusSpace > 0.0F) {
        // Nobody can absorb the surplus, so the row or column is aligned as one block, measured
        // without its padding.
        if (GetTotalFlexibleSize(axis) == 0.0F) {
            position = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
        } else if (GetTotalFlexibleSize(axis) > 0.0F) {
            // Surplus per unit of flexible size: 60 spare over a total of 3 gives 20, so a child
            // with flexible 2 grows by 40.
            itemFlexibleMultiplier = surplusSpace / GetTotalFlexibleSize(axis);
        }
    }
    float minMaxLerp{0.0F};
    // How far the group gets from min to preferred: totals of 100 and 200 in a size of 150 give
    // 0.5. Equal totals skip the division by zero, and the clamp holds children at min when the
    // room is too small.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                                0.0F, 1.0F);
    }
    for (std::size_t i{0}; i < rectChildren_.size(); ++i) {
        RectTransform& child{ChildAt(i)};
        float min{0.0F};
        float preferred{0.0F};
        float flexible{0.0F};
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scaleFactor{useScale ? (axis == 0 ? child.localScale.x : child.localScale.y) : 1.0F};
        float childSize{Lerp(min, std::max(min, preferred), minMaxLerp)};
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, position, childSize, scaleFactor);
        } else {
            const float ownSize{axis == 0 ? child.sizeDelta.x : child.sizeDelta.y};
            const float offsetInCell{(childSize - ownSize) * alignmentOnAxis};
            SetChildPositionAlongAxis(child, axis, position + offsetInCell, scaleFactor);
        }
        // Advances by the cell, not by the child's own size, so uncontrolled children keep their
        // shares. The scale applies here because the totals were summed from scaled sizes: a cell
        // of 40 at scale 0.5 with spacing 5 advances 25.
        position += childSize * scaleFactor + spacing;
    }
}

}  // namespace engine

#pragma once

#include <vector>

#include "engine/gui/ILayoutElement.h"
#include "engine/gui/RectOffset.h"
#include "engine/gui/UIBehaviour.h"
#include "engine/render/TextStyle.h"

namespace engine {

class RectTransform;

// Base of the layout groups: arranges the active children of its object (those
// not ignoring layout) inside its rectangle minus the padding, and reports the
// sizes the arrangement needs to its own parent. The layout pass calls the
// size calculation bottom-up and SetLayout top-down, width first, then height.
class LayoutGroup : public UIBehaviour, public ILayoutElement {
public:
    RectOffset padding{};
    TextAnchor childAlignment{TextAnchor::UpperLeft};

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    float layoutMinWidth() const override { return totalMin_[0]; }
    float layoutPreferredWidth() const override { return totalPreferred_[0]; }
    float layoutFlexibleWidth() const override { return totalFlexible_[0]; }
    float layoutMinHeight() const override { return totalMin_[1]; }
    float layoutPreferredHeight() const override { return totalPreferred_[1]; }
    float layoutFlexibleHeight() const override { return totalFlexible_[1]; }
    bool layoutSourceActive() const override { return isActiveAndEnabled(); }
    // The padding and alignment, then the arrangement's own settings.
    void AddLayoutInputs(LayoutKey& key) final;

protected:
    virtual void CalculateAlongAxis(int axis) = 0;
    // The settings of the arrangement (a row's spacing, ...); an arrangement that does not say marks the key
    // unknown.
    virtual void AddArrangementInputs(LayoutKey& key);

    void CollectChildren();
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    // Where the children start on an axis when they need `requiredSpaceWithoutPadding`.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1 by childAlignment (for the vertical axis 0 is the top).
    float GetAlignmentOnAxis(int axis) const;
    // Places a child from the top-left of this rectangle (y measured downwards).
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size, float scaleFactor = 1.0F);
    static void SetChildPositionAlongAxis(RectTransform& child, int axis, float position, float scaleFactor = 1.0F);

    std::vector<RectTransform*> rectChildren_;

private:
    float totalMin_[2]{0.0F, 0.0F};
    float totalPreferred_[2]{0.0F, 0.0F};
    float totalFlexible_[2]{0.0F, 0.0F};
};

}  // namespace engine

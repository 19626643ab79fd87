#pragma once

#include "engine/gui/LayoutGroup.h"

namespace engine {

// Lays the children out in a row (horizontal) or a column (vertical), in
// sibling order, `spacing` apart. On each axis a group can control its
// children's sizes (from their min, preferred and flexible sizes) or leave
// them and only place them; force-expand gives every child a flexible size of
// at least 1 so that spare room is shared out.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing{0.0F};
    bool childForceExpandWidth{true};
    bool childForceExpandHeight{true};
    bool childControlWidth{false};
    bool childControlHeight{false};
    bool childScaleWidth{false};
    bool childScaleHeight{false};
    bool reverseArrangement{false};

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_{vertical} {}

    void CalculateAlongAxis(int axis) override;
    void AddArrangementInputs(LayoutKey& key) override;
    void SetChildrenAlongAxis(int axis);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
    RectTransform& ChildAt(std::size_t index) const;

    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup{false} {}
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup{true} {}
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

}  // namespace engine

#pragma once

#include <span>
#include <vector>

#include "engine/gui/Graphic.h"
#include "engine/render/Vector3.h"

namespace engine {

// A polyline through `positions`, given in a unit square that is stretched
// over the element's rectangle: (0, 0) its bottom-left, (1, 1) its top-right
// (z is ignored). `width` is in canvas units. The positions are kept in one
// buffer that is reused, so graphs that move every point every frame do not
// allocate. Not a raycast target unless set.
class LineRenderer final : public Graphic {
public:
    LineRenderer() { raycastTarget = false; }

    float width{1.0F};
    // Joins the last point back to the first.
    bool loop{false};

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; existing ones keep their places.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> positions);
    // Copies min(count, out.size()) points; returns how many.
    int GetPositions(std::span<Vector3> out) const;
    std::span<const Vector3> positions() const { return positions_; }

    bool boundedByRect() const override { return false; }
    void Populate(GraphicDrawContext& context) override;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine

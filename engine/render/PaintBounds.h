#pragma once

#include "engine/render/DrawCommand.h"
#include "engine/render/Rect.h"

namespace engine {

class DrawList;
class TextInkBounds;

// The device pixels a command of a draw list can touch when painted, before
// its clip: its shape turned by its rotation, with a margin for
// antialiasing, for pictures placed on whole pixels and for line joints.
// Text asks `text`; without it a text may reach anywhere (the whole target).
// Commands that paint nothing themselves (clips, opacity) have empty bounds.
Rect PaintBoundsOf(const DrawList& list, const DrawCommand& command, TextInkBounds* text);

// The bounding box of `rect` turned by `rotation` about its pivot.
Rect RotatedBounds(const Rect& rect, const Rotation2D& rotation);

// A rectangle grown by `margin` on every side.
constexpr Rect Inflated(const Rect& r, float margin) {
    return Rect{r.x - margin, r.y - margin, r.width + 2.0F * margin, r.height + 2.0F * margin};
}

}  // namespace engine

#pragma once

#include <span>

#include "engine/render/Vector2.h"
#include "platform/qt/PixelTarget.h"

namespace platform {

// Draws antialiased polylines of any width straight into a premultiplied
// ARGB picture. QPainter's stroker takes a slow path for antialiased pens
// wider than one pixel (about 200 ms for forty 1,000-point traces); this one
// visits only the pixels near each segment.
//
// Coverage comes from the distance of the pixel centre to the line, which
// gives round caps and joins for free. A pixel near a joint is painted by one
// of the two segments that meet there (the nearer one), so joints do not
// darken where a line is translucent. Stateless; any thread.
class LineRasterizer {
public:
    // `points` are in the target's pixels; `width` in pixels (widths below one
    // pixel draw one pixel wide with proportionally less alpha).
    static void DrawPolyline(const PixelTarget& target, std::span<const engine::Vector2> points, float width,
                             const PremultipliedColor& color);
};

}  // namespace platform
